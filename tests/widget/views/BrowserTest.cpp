// The data browser as the user sees it: cells for the words of the data,
// striped invalid words, scrolling by rows, and the two address labels.
#include <QTest>

#include "FormFixture.h"
#include "Printers.h"
#include "UserSteps.h"
#include "core/text/IntegerText.h"

namespace {

constexpr RGB Background{240, 240, 240};
constexpr RGB DarkStripe{64, 64, 64}, LightStripe{128, 128, 128};

// n valid words, each different from the 511 before it.
std::vector<std::uint16_t> DistinctWords(int n) {
    std::vector<std::uint16_t> words;
    // The levels are the three lowest base-8 digits of k, red first, so the sequence repeats after
    // 512 words. Word 224, for example, has red 0, green 4 and blue 3.
    for (int k = 0; k < n; ++k) words.push_back(ColourWord(k % 8, (k / 8) % 8, (k / 64) % 8));
    return words;
}

class BrowserTest : public FormTest {
protected:
    // The grid's corner is at 416,32 on the canvas, with 32 cells of 16 pixels to a row. Cell 33
    // is the second of the second row, at 432,48.
    static QPoint CellOrigin(int i) { return {416 + 16 * (i % 32), 32 + 16 * (i / 32)}; }

    // Every pixel of cell i, or the first one that differs.
    ::testing::AssertionResult CellIs(int i, RGB colour) const {
        const QPoint o = CellOrigin(i);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (CanvasPixel(o.x() + x, o.y() + y) != colour)
                    return ::testing::AssertionFailure() << "cell " << i << " pixel " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult CellIsStriped(int i) const {
        // Stripes are counted from the cell's own top: its row 0 is dark, row 1 light, and so on.
        const QPoint o = CellOrigin(i);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (CanvasPixel(o.x() + x, o.y() + y) != (y % 2 ? LightStripe : DarkStripe))
                    return ::testing::AssertionFailure() << "cell " << i << " pixel " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    void LoadBytes(const std::vector<std::uint8_t>& bytes) { LoadThroughButton(WriteFixture("data.bin", bytes)); }
    void LoadWords(const std::vector<std::uint16_t>& words) { LoadBytes(WordBytes(words)); }
    // Follows the brightness list as it stands at the call, so an expectation matches the mode in
    // use.
    RGB Shown(std::uint16_t w) const { return DisplayRGB(w, form->menuBrightness->currentIndex()); }

    // The pointer moved over a point of an area, no button held; returns what
    // the label then reads.
    QString PointAt(QWidget* area, int x, int y) {
        MoveTo(form.get(), 2, 2);  // away first: a move to where the pointer already is goes nowhere
        // A placeholder, so that a label left over from an earlier move cannot pass as the answer.
        // It is set after the move away, which may itself change the label.
        form->lblBrowserMouse->SetCaption("?");
        MoveTo(area, x, y);
        return form->lblBrowserMouse->text();
    }
};

TEST_F(BrowserTest, CellsAreDrawnOnlyForWordsWhollyInsideTheData) {
    struct Case {
        int bytes, drawn;
    };
    // 5 bytes hold two whole words and one spare byte, which gets no cell; 2048 bytes fill the
    // grid exactly. The cases share one window, so the order matters: at 2046 bytes the last cell
    // must turn back from blue to background, and at 1 byte the whole grid must.
    for (Case c : {Case{5, 2}, Case{2048, 1024}, Case{2046, 1023}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        std::vector<std::uint8_t> bytes(c.bytes);
        for (int k = 0; k < c.bytes; ++k) bytes[k] = k % 2 ? 0x00 : 0x0E;  // $0E00, blue
        LoadBytes(bytes);
        // Checks the cells past the data too, so drawing one too many fails just like drawing one
        // too few.
        for (int i = 0; i < 1024; ++i) ASSERT_TRUE(CellIs(i, i < c.drawn ? RGB{0, 0, 255} : Background));
    }
}

TEST_F(BrowserTest, InvalidWordsAreStripedUnlessShownAsColours) {
    // A valid word uses only the bits of $0EEE, three for each colour. $1000, $FFFF and $0001 have
    // bits outside these, while $0000 is valid and must show as black, not striped.
    const std::vector<std::uint16_t> words = {0x1000, 0x0EEE, 0x0000, 0xFFFF, 0x0001};
    LoadWords(words);
    EXPECT_TRUE(CellIsStriped(0));
    EXPECT_TRUE(CellIs(1, {255, 255, 255}));
    EXPECT_TRUE(CellIs(2, {0, 0, 0}));
    EXPECT_TRUE(CellIsStriped(3));
    EXPECT_TRUE(CellIsStriped(4));

    form->chkInvalid->click();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(CellIs(i, Shown(words[i])));
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 32 + 1), Shown(0x1000)) << "redrawn on screen at once";

    form->chkInvalid->click();
    EXPECT_TRUE(CellIsStriped(0));
    // The top two pixel rows of cell 0 are read from the screen, so both stripe colours must have
    // been flushed, not just drawn on the canvas.
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 32), DarkStripe);
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 33), LightStripe);
}

TEST_F(BrowserTest, BrightnessListRecoloursTheCells) {
    const std::vector<std::uint16_t> words = {0x0EEE, 0x0000, 0x0246, 0x0A4C, 0x1000};
    LoadWords(words);
    // Ending on 0 makes the list go back up from 3, so the cells are recoloured in both
    // directions. Each mode differs from the one before it, so each round makes a real change.
    for (int mode : {1, 2, 3, 0}) {
        SCOPED_TRACE(form->menuBrightness->itemText(mode).toStdString());
        while (form->menuBrightness->currentIndex() < mode) QTest::keyClick(form->menuBrightness, Qt::Key_Down);
        while (form->menuBrightness->currentIndex() > mode) QTest::keyClick(form->menuBrightness, Qt::Key_Up);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(CellIs(i, DisplayRGB(words[i], mode)));
        // Stripes are no colour of the data and must look the same in each mode.
        EXPECT_TRUE(CellIsStriped(4));
        EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 32 + 8), DisplayRGB(0x0EEE, mode));
    }
    EXPECT_NE(DisplayRGB(0x0EEE, 1), DisplayRGB(0x0EEE, 0)) << "the modes differ, so a missed redraw shows";
}

TEST_F(BrowserTest, ScrollingShowsTheDataFromTheRowOfThePosition) {
    // 2048 words make 64 rows, twice what the grid shows, so the last scroll position is 32.
    const std::vector<std::uint16_t> words = DistinctWords(2048);
    LoadWords(words);
    ASSERT_TRUE(form->barBrowser->isEnabled());
    form->barBrowser->setFocus();
    // Seven rows of 64 bytes are 448 bytes, or $1C0, and the first cell then shows word 224.
    for (int step = 0; step < 7; ++step) QTest::keyClick(form->barBrowser, Qt::Key_Down);
    EXPECT_EQ(form->barBrowser->value(), 7);
    EXPECT_EQ(State.BrowserTop, 448);
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $1C0");
    EXPECT_TRUE(CellIs(0, Shown(words[224])));
    EXPECT_TRUE(CellIs(1023, Shown(words[224 + 1023])));
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 32 + 8), Shown(words[224]));

    QTest::keyClick(form->barBrowser, Qt::Key_PageDown);  // a whole grid, held at the last row
    EXPECT_EQ(form->barBrowser->value(), 32);
    EXPECT_EQ(State.BrowserTop, 2048);
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $800");
    // At row 32 the grid starts at word 1024, so its last cell is word 2047, the end of the data.
    EXPECT_TRUE(CellIs(1023, Shown(words[2047])));
}

TEST_F(BrowserTest, TheScreenShowsANewFileAtOnce) {
    LoadWords({0x000E, 0x00E0});
    // Read back from what the window system holds, with no event handled in between.
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 8, 32 + 8), (RGB{255, 0, 0}));
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 24, 32 + 8), (RGB{0, 255, 0}));
    // The third cell has no word behind it and must stay background.
    EXPECT_EQ(ScreenPixel(form.get(), 416 + 40, 32 + 8), Background);
    EXPECT_EQ(ShownPixel(416 + 8, 32 + 8), (RGB{255, 0, 0}));
}

struct PointerCase {
    const char* name;
    int bytes;  // -1: nothing loaded
    int scroll;
    // A pointer to a member, so that the table can name an area before the test's window exists
    // and aim at either the grid or the band around it.
    TPaintArea* TForm1::*area;
    QPoint at;
    const char* label;
};

// The offset is two bytes for each cell plus 64 for each row scrolled: 511,511 is cell 1023, so
// $7FE. It counts bytes and not whole words: with 5 bytes the third cell, at offset 4, has an
// address although it gets no colour, while the fourth, at 6, has none. The case with nothing
// loaded must come first, because the cases share one window.
TEST_F(BrowserTest, PointerLabelGivesTheByteOffsetUnderThePointer) {
    const PointerCase cases[] = {
        {"nothing loaded", -1, 0, &TForm1::areaBrowser, {100, 100}, "x"},
        {"last cell", 4096, 0, &TForm1::areaBrowser, {511, 511}, "$7FE"},
        {"first cell, scrolled a row", 4096, 1, &TForm1::areaBrowser, {0, 0}, "$40"},
        {"second cell's first column", 4096, 0, &TForm1::areaBrowser, {16, 0}, "$2"},
        {"first cell's last pixel", 4096, 0, &TForm1::areaBrowser, {15, 15}, "$0"},
        {"second row", 4096, 0, &TForm1::areaBrowser, {0, 16}, "$40"},
        {"5 bytes, third cell: inside the bytes", 5, 0, &TForm1::areaBrowser, {40, 8}, "$4"},
        {"5 bytes, fourth cell", 5, 0, &TForm1::areaBrowser, {56, 8}, "x"},
        {"band left of the grid", 4096, 0, &TForm1::areaBrowserOut, {5, 300}, "x"},
        {"band below the grid", 4096, 0, &TForm1::areaBrowserOut, {300, 540}, "x"},
        {"over the pointer label", 4096, 0, &TForm1::areaBrowserOut, {130, 12}, "x"},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes >= 0) LoadBytes(std::vector<std::uint8_t>(c.bytes, 0));
        // Set after the load, since the bar clamps a position to the range it has at that moment.
        form->barBrowser->setValue(c.scroll);
        EXPECT_EQ(PointAt(form.get()->*c.area, c.at.x(), c.at.y()), QString("Under Mouse: ") + c.label);
    }
}

TEST_F(BrowserTest, WhileAPressHoldsTheMouseTheGridGoesOnGivingAddresses) {
    struct Case {
        int scroll;
        const char *above, *right, *below;
    };
    // The grid's arithmetic simply goes on past its edges. One pixel above is the row before, at
    // -64 and so "x" when unscrolled, but $0 when scrolled by one. Column 515 falls in cell 32,
    // the start of the next row, hence $40 or $80. Row 32 starts at 2048, hence $800 or $840,
    // still inside the 4096 bytes. Only left of the grid is there no address in either case.
    for (Case c : {Case{0, "x", "$40", "$800"}, Case{1, "$0", "$80", "$840"}}) {
        SCOPED_TRACE(testing::Message() << "scrolled " << c.scroll);
        LoadBytes(std::vector<std::uint8_t>(4096, 0));
        form->barBrowser->setValue(c.scroll);
        MoveTo(form.get(), 2, 2);
        PressAt(form->areaBrowser, 0, 0);
        MoveTo(form->areaBrowser, 0, -1);
        EXPECT_EQ(form->lblBrowserMouse->text(), QString("Under Mouse: ") + c.above) << "1 pixel above the grid";
        MoveTo(form->areaBrowser, 515, 0);
        EXPECT_EQ(form->lblBrowserMouse->text(), QString("Under Mouse: ") + c.right) << "4 pixels right of the grid";
        MoveTo(form->areaBrowser, 0, 512);
        EXPECT_EQ(form->lblBrowserMouse->text(), QString("Under Mouse: ") + c.below) << "just below the grid";
        MoveTo(form->areaBrowser, -1, 100);
        EXPECT_EQ(form->lblBrowserMouse->text(), "Under Mouse: x") << "left of the grid";
        ReleaseAt(form->areaBrowser, 0, -1);
        // The same point gave $0 while held and scrolled by one, so "x" now shows that the release
        // gave the mouse back.
        EXPECT_EQ(PointAt(form->areaBrowser, 0, -1), "Under Mouse: x") << "released: the band takes the pointer";
    }
}

}  // namespace
