// The palette panel as the user sees it after choosing a palette: swatches
// and frames on the canvas, the level picker with its markers, the listing
// with the selected colour highlighted, and the coloured bits.
#include <QApplication>

#include "PaletteSteps.h"

namespace {

using rows::PrintTo;

// The colour of each bit display character, left to right (bit 15 first).
QColor BitColour(int i) {
    if (i >= 4 && i <= 6) return QColor(0, 0, 255);
    if (i >= 8 && i <= 10) return QColor(0, 128, 0);
    if (i >= 12 && i <= 14) return QColor(255, 0, 0);
    return QColor(0, 0, 0);
}

class PalettePanelTest : public PaletteTest {
protected:
    // The bit display shows `bits` in the seven coloured runs, ready for clicks.
    void ExpectBits(const QString& bits) {
        EXPECT_EQ(form->editBits->Text(), bits);
        EXPECT_TRUE(form->editBits->isEnabled());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(form->editBits->ColourAt(i), BitColour(i)) << "bit character " << i;
    }

    // The picker shows the "Real" levels with the two-pixel markers on the levels of w.
    void ExpectPicker(std::uint16_t w) {
        const int marked[3] = {(w >> 1) & 7, (w >> 5) & 7, (w >> 9) & 7};
        const RGB markers[3] = {{255, 255, 0}, {255, 128, 0}, {255, 255, 128}};
        for (int row = 0; row < 3; ++row)
            for (int l = 0; l < 8; ++l) {
                SCOPED_TRACE(testing::Message() << "row " << row << " level " << l);
                std::uint8_t c[3] = {0, 0, 0};
                c[row] = PickerLevels[l];
                const RGB level{c[0], c[1], c[2]};
                const QPoint p = LevelCorner(*form, row, l);
                EXPECT_EQ(CanvasAt(p + QPoint(15, 15)), level);
                EXPECT_EQ(CanvasAt(p + QPoint(2, 2)), level);
                const RGB edge = l == marked[row] ? markers[row] : level;
                for (QPoint d :
                     {QPoint(0, 0), QPoint(29, 29), QPoint(1, 1), QPoint(28, 28), QPoint(15, 0), QPoint(1, 15)})
                    EXPECT_EQ(CanvasAt(p + d), edge) << d.x() << "," << d.y();
            }
    }

    // Swatch i in its colour; `frame` gives the outer and inner outline, if any.
    void ExpectSwatch(int i, std::uint16_t w, std::optional<std::pair<RGB, RGB>> frame = {}) {
        SCOPED_TRACE(testing::Message() << "swatch " << i);
        const QPoint p = SwatchCorner(*form, i);
        const RGB fill = DisplayRGB(w, form->menuBrightness->currentIndex());
        EXPECT_EQ(CanvasAt(p + QPoint(12, 20)), fill);
        EXPECT_EQ(CanvasAt(p + QPoint(2, 2)), fill);
        const RGB outer = frame ? frame->first : fill, inner = frame ? frame->second : fill;
        for (QPoint d : {QPoint(0, 0), QPoint(24, 0), QPoint(0, 39), QPoint(24, 39), QPoint(12, 0), QPoint(0, 20)})
            EXPECT_EQ(CanvasAt(p + d), outer) << d.x() << "," << d.y();
        for (QPoint d : {QPoint(1, 1), QPoint(23, 1), QPoint(1, 38), QPoint(23, 38), QPoint(12, 38)})
            EXPECT_EQ(CanvasAt(p + d), inner) << d.x() << "," << d.y();
    }
};

const std::pair<RGB, RGB> FirstFrame{{0, 0, 0}, {255, 255, 255}};
const std::pair<RGB, RGB> LastFrame{{255, 0, 0}, {255, 255, 0}};

// How the palette of each length is chosen: a typed "Other" length or a
// fixed length, then "Load" with a typed address or a click on cell 0.
struct LengthCase {
    const char* name;
    int length;
    int lengthItem;
    const char* lengthText;  // typed into editLength for "Other"
    bool byClick;
    int plainTextSize;  // one character per line break (406 for 64 with CR LF)
};

const LengthCase LengthCases[] = {
    {"One", 1, LengthOther, "1", false, 10},
    {"Sixteen", 16, Length16, "", true, 100},
    {"Seventeen", 17, LengthOther, "$11", false, 111},
    {"SixtyFour", 64, Length64, "", true, 403},
};

class PalettePanelLengthTest : public PalettePanelTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(PalettePanelLengthTest, DrawsSwatchesListingBitsAndPicker) {
    const LengthCase& c = GetParam();
    const std::vector<std::uint16_t> words = ValidWords(80);
    LoadWords(words);
    if (c.lengthItem == LengthOther) TypeLength(QString::fromLatin1(c.lengthText));
    else PickItem(form->menuLength, c.lengthItem);
    if (c.byClick) ClickCell(0);
    else TypeAddressAndLoad(QStringLiteral("0"));

    ASSERT_EQ(State.PalLength, c.length);
    EXPECT_EQ(State.SelFirst, 0);
    EXPECT_EQ(State.SelLast, 0);
    ExpectSwatch(0, words[0], FirstFrame);
    for (int i = 1; i < c.length; ++i) ExpectSwatch(i, words[i]);
    if (c.length < 64) EXPECT_EQ(CanvasAt(SwatchCorner(*form, c.length) + QPoint(12, 20)), Background);
    EXPECT_EQ(ShownPixel(SwatchCorner(*form, c.length - 1).x() + 12, SwatchCorner(*form, c.length - 1).y() + 20),
              DisplayRGB(words[c.length - 1], 0));

    const QString text = form->memoASM->toPlainText();
    EXPECT_EQ(text.size(), c.plainTextSize);
    const QStringList lines = form->memoASM->Lines();
    ASSERT_EQ(lines.size(), (c.length - 1) / 16 + 1);
    QStringList listed;
    for (const QString& line : lines) {
        ASSERT_TRUE(line.startsWith(u"dc.w ")) << line.toStdString();
        listed += line.mid(5).split(u',');
        if (line.count(u',') == 15) EXPECT_EQ(line.size(), 100);
    }
    ASSERT_EQ(listed.size(), c.length);
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(listed[i], ListedWord(words[i])) << "colour " << i;
    if (c.length == 1) EXPECT_EQ(text, "dc.w $0E2C");
    if (c.length == 17) EXPECT_EQ(lines[1], "dc.w " + ListedWord(words[16]));

    const QTextCursor cursor = form->memoASM->textCursor();
    EXPECT_EQ(cursor.selectionStart(), 5);
    EXPECT_EQ(cursor.selectedText(), "$0E2C");
    EXPECT_TRUE(form->memoASM->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), form->memoASM);

    ExpectBits(QStringLiteral("0000111000101100"));
    ExpectPicker(0x0E2C);  // red 6, green 1, blue 7
}

INSTANTIATE_TEST_SUITE_P(Lengths, PalettePanelLengthTest, testing::ValuesIn(LengthCases), rows::ByName());

// Line breaks count one character in the listing field, so the second
// colour of the second line starts at 101 + 5 + 6.
TEST_F(PalettePanelTest, SelectingColour17HighlightsItInTheListing) {
    const std::vector<std::uint16_t> words = ValidWords(20);
    LoadWords(words);
    ClickCell(0);
    ASSERT_EQ(State.PalLength, 20);
    ClickAt(form->areaPal, InSwatch(17).x(), InSwatch(17).y());

    ASSERT_EQ(State.SelFirst, 17);
    const QTextCursor cursor = form->memoASM->textCursor();
    EXPECT_EQ(cursor.selectionStart(), 112);
    EXPECT_EQ(cursor.selectedText(), ListedWord(words[17]));
    EXPECT_EQ(form->memoASM->Lines()[1].mid(11, 5), ListedWord(words[17]));
    EXPECT_TRUE(form->memoASM->hasFocus());
    ExpectSwatch(0, words[0]);
    ExpectSwatch(17, words[17], FirstFrame);
    ExpectPicker(words[17]);
    QString bits;
    for (int b = 15; b >= 0; --b) bits += (words[17] >> b) & 1 ? u'1' : u'0';
    ExpectBits(bits);
}

// A word with the invalid bits set is shown like any other, never striped.
TEST_F(PalettePanelTest, InvalidWordIsShownListedAndSpelledOut) {
    LoadWords({0xF111, 0x0222, 0x0444});
    ClickCell(0);
    ASSERT_EQ(State.PalLength, 1);  // "Auto" keeps the one invalid word
    ExpectSwatch(0, 0xF111, FirstFrame);
    EXPECT_EQ(CanvasAt(SwatchCorner(*form, 0) + QPoint(12, 20)), (RGB{0, 0, 0}));
    EXPECT_EQ(form->memoASM->toPlainText(), "dc.w $F111");
    ExpectBits(QStringLiteral("1111000100010001"));
    ExpectPicker(0xF111);  // all levels 0
}

// The brightness mode recolours browser and swatches; the picker keeps the
// "Real" levels; the listing is written anew, dropping unsaved edits.
TEST_F(PalettePanelTest, BrightnessRecoloursBrowserAndSwatchesNotPicker) {
    const std::vector<std::uint16_t> words = ValidWords(40);
    LoadWords(words);
    ClickCell(0);
    ASSERT_EQ(State.PalLength, 40);
    DragSwatches(3, 9);
    const QString listing = form->memoASM->toPlainText();
    for (int mode : {1, 2, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        QTest::keyClicks(form->memoASM, QStringLiteral("edited"));
        PickItem(form->menuBrightness, mode);
        ASSERT_EQ(form->menuBrightness->currentIndex(), mode);
        for (int cell : {0, 5, 39}) {
            const QPoint p(form->areaBrowser->x() + 16 * (cell % 32) + 8,
                           form->areaBrowser->y() + 16 * (cell / 32) + 8);
            EXPECT_EQ(CanvasAt(p), DisplayRGB(words[cell], mode)) << "cell " << cell;
        }
        ExpectSwatch(3, words[3], FirstFrame);
        ExpectSwatch(9, words[9], LastFrame);
        ExpectSwatch(20, words[20]);
        ExpectPicker(words[3]);
        EXPECT_EQ(form->memoASM->toPlainText(), listing);
        EXPECT_EQ(form->memoASM->textCursor().selectedText(), ListedWord(words[3]));
    }
}

TEST_F(PalettePanelTest, BrightnessWithNothingLoadedDrawsNothing) {
    PickItem(form->menuBrightness, 2);
    EXPECT_EQ(FirstOther(form->areaBrowser->geometry(), Background), "");
    EXPECT_EQ(FirstOther(form->areaPal->geometry(), Background), "");
    EXPECT_EQ(FirstOther(form->areaRGB->geometry(), Background), "");
    EXPECT_FALSE(form->editBits->isEnabled());
}

}  // namespace
