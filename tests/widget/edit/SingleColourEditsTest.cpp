// The edits of the first selected colour: the level picker, the colour
// dialog and the bit display, each through the mouse or the dialog.
#include <QTest>

#include "EditFixture.h"
#include "support/Printing.h"

namespace {

// Red level 2, green 5, blue 3, and every bit of $F111 set, at entry 1.
constexpr std::uint16_t Base = 0xF7B5;

// A press at a point of the level picker, counted from its top left corner, and the word that Base
// must become.
struct LevelPress {
    int x, y;
    std::uint16_t expected;
};

void PrintTo(const LevelPress& p, std::ostream* os) { *os << "press at " << p.x << "," << p.y; }

class LevelPickerTest : public EditTest, public ::testing::WithParamInterface<LevelPress> {};

TEST_P(LevelPickerTest, PressSetsOneChannelAndKeepsTheRest) {
    // The entries on both sides of the selected one are compared too, so a level stored at the
    // wrong entry fails.
    OpenPalette({0x0000, Base, 0x0EEE}, 3);
    SelectSwatches(1, 1);
    ClickAt(form->areaRGB, GetParam().x, GetParam().y);
    EXPECT_EQ(Palette(), (Words{0x0000, GetParam().expected, 0x0EEE}));
}

// Cells are 30 pixels square: the row picks red, green or blue from the top, and the column is the
// level. A level fills the upper three bits of its nibble, and the low bit stays. At (45, 40) both
// divisions by 30 give 1, so green becomes level 1: 1 * 2 plus the kept low bit makes 3, and $F7B5
// turns into $F735. The pairs at 29 and 30 lie on either side of a cell border.
INSTANTIATE_TEST_SUITE_P(CellEdges, LevelPickerTest,
                         ::testing::Values(LevelPress{239, 89, 0xFFB5},  // blue 7
                                           LevelPress{0, 0, 0xF7B1},     // red 0
                                           LevelPress{45, 40, 0xF735},   // green 1
                                           LevelPress{29, 29, 0xF7B1},   // red 0, last pixel of the cell
                                           LevelPress{30, 29, 0xF7B3},   // red 1, first pixel of the next
                                           LevelPress{29, 30, 0xF715},   // green 0
                                           LevelPress{210, 60, 0xFFB5},  // blue 7
                                           LevelPress{0, 60, 0xF1B5}),   // blue 0
                         rows::ByIndex());

TEST_F(EditTest, LevelPickerAnswersEveryButtonAndMovesTheMarker) {
    OpenPalette({0x0000}, 1);
    ClickAt(form->areaRGB, 239, 89, Qt::RightButton);
    EXPECT_EQ(form->GetColour(0), 0x0E00);
    // The blue marker now frames level 7.
    EXPECT_EQ(CanvasPixel(form->areaRGB->x() + 210, form->areaRGB->y() + 60), (RGB{255, 255, 128}));
    // The frame has left level 0, where it stood while the word was $0000.
    EXPECT_EQ(CanvasPixel(form->areaRGB->x(), form->areaRGB->y() + 60), (RGB{0, 0, 0}));
}

TEST_F(EditTest, ColourDialogKeepsTheInvalidBitsOfTheWord) {
    OpenPalette({0x0000, 0xF000}, 2);
    SelectSwatches(1, 1);
    dialogs.colours.push_back(QColor(255, 128, 0));
    form->btnColour->click();
    // Red 255 becomes level 7 and is written as E, green 128 becomes level 4 and is written as 8,
    // and blue is 0. The leading F holds no colour level and is kept.
    EXPECT_EQ(Palette(), (Words{0x0000, 0xF08E}));
}

// The dialog remembers only what was confirmed in it; the palette never
// sets it, and a confirmation with no palette is remembered but not stored.
TEST_F(EditTest, ColourDialogOpensOnTheColourLastConfirmedInIt) {
    // Each press takes the next scripted answer, and an empty one stands for Cancel. The first
    // answer is confirmed with nothing loaded, so the dialog is the one place where it can remain.
    dialogs.colours = {QColor(10, 200, 30), std::nullopt};
    form->btnColour->click();  // nothing loaded
    form->btnColour->click();  // cancelled
    // The palette's first colour is white, which would show up as the next opening colour if the
    // dialog took it from the selection.
    OpenPalette({0x0EEE, 0x00E0}, 2);
    const Snapshot before = Take();
    dialogs.colours = {std::nullopt};
    form->btnColour->click();
    EXPECT_TRUE(SameSnapshot(before, Take()));
    // White goes to entry 0, which already holds $0EEE, and black goes to entry 1.
    dialogs.colours = {QColor(255, 255, 255), QColor(0, 0, 0)};
    form->btnColour->click();
    SelectSwatches(1, 1);
    form->btnColour->click();
    // Five openings in all. The second, third and fourth start from the colour of the first,
    // because two cancels and a newly opened palette lie between them and none of these may change
    // it. The fifth starts from the white confirmed just before.
    ASSERT_EQ(dialogs.colourInitials.size(), 5u);
    EXPECT_EQ(dialogs.colourInitials[0], QColor(Qt::black));
    EXPECT_EQ(dialogs.colourInitials[1], QColor(10, 200, 30));
    EXPECT_EQ(dialogs.colourInitials[2], QColor(10, 200, 30));
    EXPECT_EQ(dialogs.colourInitials[3], QColor(10, 200, 30));
    EXPECT_EQ(dialogs.colourInitials[4], QColor(255, 255, 255));
    EXPECT_EQ(Palette(), (Words{0x0EEE, 0x0000}));
}

TEST_F(EditTest, ColourConfirmedWithNoPaletteChangesNothing) {
    LoadThroughButton(WriteFixture("a.bin", BytesOf({0x0222, 0x0444})));
    const Snapshot before = Take();
    dialogs.colours = {QColor(255, 0, 0)};
    form->btnColour->click();
    EXPECT_TRUE(SameSnapshot(before, Take()));
    // The snapshot stays equal although the dialog has taken the colour, so the remembered colour
    // is checked on its own.
    EXPECT_EQ(form->dlgColour.Color, QColor(255, 0, 0));
}

struct BitPress {
    int x;
    int bit;  // -1: no bit
};

void PrintTo(const BitPress& p, std::ostream* os) { *os << "press at X = " << p.x; }

class BitToggleTest : public EditTest, public ::testing::WithParamInterface<BitPress> {};

TEST_P(BitToggleTest, PressTogglesTheBitOfItsCell) {
    // $5A5A mixes set and clear bits, so the rows cover both directions: bit 14 is cleared, while
    // bits 15 and 0 are set.
    OpenPalette({0x0000, 0x5A5A}, 2);
    SelectSwatches(1, 1);
    // Were the typed text read back, entry 0 would become $1111. The press must instead overwrite
    // the listing from the words.
    TypeListing("dc.w $1111 ; typed, not read back");
    // Marks the swatch and the browser cell of entry 1; the marks vanish when these are drawn
    // again. This catches a missing redraw even where the press changes no word.
    Scribble(1, 2);
    ClickAt(form->editBits, GetParam().x, 8);
    // A press on no bit flips nothing. It is handled apart because a shift by -1 is undefined.
    const std::uint16_t flipped = GetParam().bit < 0 ? 0 : std::uint16_t(1u << GetParam().bit);
    EXPECT_EQ(Palette(), (Words{0x0000, std::uint16_t(0x5A5A ^ flipped)}));
    // Whatever the cell, the panel and the browser are drawn again.
    EXPECT_FALSE(SwatchScribbled(1));
    EXPECT_FALSE(BrowserScribbled(2));
    EXPECT_EQ(form->memoASM->toPlainText(),
              "dc.w $0000,$" + QString("%1").arg(0x5A5A ^ flipped, 4, 16, QChar(u'0')).toUpper());
}

// Sixteen cells of 11 pixels, highest bit on the left: the bit is 15 - X / 11. X = 10 is still bit
// 15 and X = 11 is bit 14; 175 is the last pixel of bit 0, and from 176 on there is no cell.
INSTANTIATE_TEST_SUITE_P(CellEdges, BitToggleTest,
                         ::testing::Values(BitPress{0, 15}, BitPress{10, 15}, BitPress{11, 14}, BitPress{165, 0},
                                           BitPress{175, 0}, BitPress{176, -1}, BitPress{184, -1}),
                         rows::ByIndex());

TEST_F(EditTest, BitZeroSetMakesTheBrowserStripeTheWord) {
    OpenPalette({0x0000, 0x0000}, 2);
    ClickAt(form->editBits, 170, 8);
    EXPECT_EQ(Palette(), (Words{0x0001, 0x0000}));
    EXPECT_EQ(form->editBits->Text(), "0000000000000001");
    // Bit 0 belongs to no colour channel, so the word is marked by two greys on alternate pixel
    // rows, while its zero neighbour stays plain black.
    EXPECT_EQ(BrowserPixel(0, 0), (RGB{64, 64, 64}));
    EXPECT_EQ(BrowserPixel(0, 1), (RGB{128, 128, 128}));
    EXPECT_EQ(BrowserPixel(2, 0), (RGB{0, 0, 0}));
    // Switching the box over takes the stripes away and leaves the word's own colour, black, as
    // all its levels are 0.
    form->chkInvalid->click();
    EXPECT_EQ(BrowserPixel(0, 0), (RGB{0, 0, 0}));
    EXPECT_EQ(BrowserPixel(0, 1), (RGB{0, 0, 0}));
}

TEST_F(EditTest, DisabledBitDisplayTakesNoPress) {
    LoadThroughButton(WriteFixture("a.bin", BytesOf({0x0000, 0x0000})));
    // The press at X = 0 would toggle bit 15 if the display were enabled, so the test first makes
    // sure that it is not.
    ASSERT_FALSE(form->editBits->isEnabled());
    const Snapshot before = Take();
    ClickAt(form->editBits, 0, 8);
    EXPECT_TRUE(SameSnapshot(before, Take()));
}

}  // namespace
