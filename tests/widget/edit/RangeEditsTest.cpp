// "Gradient", "Swap" and "Reverse" over a range chosen by dragging over the
// swatches.
#include "EditFixture.h"
#include "support/Printing.h"

namespace {

// One gradient case: the words put in the file between two guards, and what the same entries must
// hold after the button is pressed. Only the words between the ends are meant to change.
struct GradientRow {
    Words words;  // SelFirst is the first, SelLast the last
    Words expected;
};

// GoogleTest prints a failing parameter through this; the input words are enough to tell one row
// from another.
void PrintTo(const GradientRow& row, std::ostream* os) { *os << ::testing::PrintToString(row.words); }

class GradientTest : public EditTest, public ::testing::WithParamInterface<GradientRow> {};

// Each row lies between two guard words that the command must not touch.
TEST_P(GradientTest, ButtonGradesTheInnerWords) {
    const Words& row = GetParam().words;
    Words file{0x0A0A};
    file.insert(file.end(), row.begin(), row.end());
    file.push_back(0x0A0A);
    OpenPalette(file, int(file.size()));
    // The drag runs backwards, from the last word of the row to its first. Entry 0 is the leading
    // guard, so a row of n words fills entries 1 to n; a row of four is dragged from 4 to 1.
    SelectSwatches(int(row.size()), 1);
    form->btnGradient->click();
    Words expected{0x0A0A};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    expected.push_back(0x0A0A);
    EXPECT_EQ(Palette(), expected);
}

// The expected words fit this rule: step each channel's nibble evenly between the ends, round to
// the nearest whole number, then clear the low bit. From 0 to 14 over three steps gives 4.67 and
// 9.33, which round to 5 and 9 and end as 4 and 8. Falling from 2 to 0 over four steps, 1.5 rounds
// to 2 and stays 2, while 1 loses its only bit. An inner word keeps its own bits of $F111, so the
// middle 7 becomes 6 and $F111 turns into $F777.
INSTANTIATE_TEST_SUITE_P(
    EdgeRows, GradientTest,
    ::testing::Values(GradientRow{{0x0000, 0x0000, 0x0000, 0x0EEE}, {0x0000, 0x0444, 0x0888, 0x0EEE}},
                      GradientRow{{0x0000, 0, 0, 0, 0, 0, 0, 0x0EEE},
                                  {0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE}},
                      // 14/12 in single precision, times 3, lies just below 3.5.
                      GradientRow{{0x0000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x000E},
                                  {0x0000, 0x0000, 0x0002, 0x0002, 0x0004, 0x0006, 0x0006, 0x0008, 0x0008, 0x000A,
                                   0x000C, 0x000C, 0x000E}},
                      GradientRow{{0x0002, 0, 0, 0, 0x0000}, {0x0002, 0x0002, 0x0000, 0x0000, 0x0000}},
                      GradientRow{{0x0EEE, 0, 0, 0, 0x0000}, {0x0EEE, 0x0AAA, 0x0666, 0x0444, 0x0000}},
                      GradientRow{{0x0000, 0xF111, 0x0EEE}, {0x0000, 0xF777, 0x0EEE}},
                      // The ends' own invalid bits play no part and stay.
                      GradientRow{{0xF111, 0x0000, 0xFFFF}, {0xF111, 0x0666, 0xFFFF}}),
    rows::ByIndex());

TEST_F(EditTest, GradientShowsOnSwatchesBrowserAndListing) {
    OpenPalette({0x0000, 0x0000, 0x0000, 0x0EEE}, 4);
    SelectSwatches(0, 3);
    form->btnGradient->click();
    EXPECT_EQ(SwatchPixel(1), DisplayRGB(0x0444, 0));
    // The browser helper counts two per word, so 4 is the cell of entry 2.
    EXPECT_EQ(BrowserPixel(4), DisplayRGB(0x0888, 0));
    EXPECT_EQ(ShownPixel(form->areaPal->x() + 25 + 12, form->areaPal->y() + 20), DisplayRGB(0x0444, 0));
    EXPECT_EQ(form->memoASM->toPlainText(), "dc.w $0000,$0444,$0888,$0EEE");
}

TEST_F(EditTest, SwapExchangesWholeWords) {
    OpenPalette({0x0002, 0xF111, 0x0004, 0x0ACE, 0x0006}, 5);
    // Dragged from 3 back to 1, yet the state must end with the lower entry in SelFirst. The words
    // between the two ends stay where they are, and $F111 travels with its word.
    SelectSwatches(3, 1);
    form->btnSwap->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0ACE, 0x0004, 0xF111, 0x0006}));
    EXPECT_EQ(State.SelFirst, 1);
    EXPECT_EQ(State.SelLast, 3);
}

TEST_F(EditTest, SwapAndReverseOfTwoNeighboursAgree) {
    OpenPalette({0x0002, 0x0004, 0x0006}, 3);
    SelectSwatches(1, 2);
    form->btnSwap->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0006, 0x0004}));
    // The selection outlives the swap, so Reverse works on the same two entries. With two words
    // both commands do the same exchange, and the second undoes the first.
    form->btnReverse->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0004, 0x0006}));
}

struct ReverseRow {
    int first, last;
    Words expected;
};

void PrintTo(const ReverseRow& row, std::ostream* os) { *os << "range " << row.first << ".." << row.last; }

class ReverseTest : public EditTest, public ::testing::WithParamInterface<ReverseRow> {};

TEST_P(ReverseTest, ReversesTheSelectedRangeOnly) {
    OpenPalette({0x0002, 0x0004, 0xF111, 0x0008, 0x000A, 0x000C, 0x000E}, 7);
    SelectSwatches(GetParam().first, GetParam().last);
    form->btnReverse->click();
    EXPECT_EQ(Palette(), GetParam().expected);
}

// With an odd count the middle word stays: in 1..5, $0008 keeps entry 3. The range 2..5 has four
// words and no middle, and 0..6 covers the whole palette.
INSTANTIATE_TEST_SUITE_P(OddAndEvenCounts, ReverseTest,
                         ::testing::Values(ReverseRow{1, 5, {0x0002, 0x000C, 0x000A, 0x0008, 0xF111, 0x0004, 0x000E}},
                                           ReverseRow{2, 5, {0x0002, 0x0004, 0x000C, 0x000A, 0x0008, 0xF111, 0x000E}},
                                           ReverseRow{0, 6, {0x000E, 0x000C, 0x000A, 0x0008, 0xF111, 0x0004, 0x0002}}),
                         rows::ByIndex());

// Every edit's words go through WritePaletteWords, which says which bytes it
// wrote: all the words, or those that fit before the file's end.
TEST_F(EditTest, WritePaletteWordsSaysWhatItWrote) {
    // The palette starts at byte 4 and holds three of the file's six words, so entry n lies at
    // byte 4 + 2n and the file ends at byte 12. Entry 3 is past the palette but still in the file,
    // and just one of its three words fits at byte 10. Entry 5 would start at byte 14: the address
    // is still reported, with a count of 0.
    const struct {
        const char* name;
        int first;
        Words words;
        WordRange range;
    } cases[] = {
        {"inside the palette", 1, {0x0EEE, 0x0ACE}, {6, 2}},
        {"past the palette, inside the file", 2, {0x0EEE, 0x0ACE}, {8, 2}},
        {"cut at the file's end", 3, {0x0EEE, 0x0ACE, 0x0002}, {10, 1}},
        {"past the file's end", 5, {0x0EEE}, {14, 0}},
        {"nothing to write", 0, {}, {4, 0}},
    };
    for (const auto& c : cases) {
        // Opened afresh for each case, so no case sees the words another one wrote.
        OpenPalette({0x0002, 0x0004, 0x0006, 0x0008, 0x000A, 0x000C}, 3, 4);
        const Words before = AllWords();
        EXPECT_EQ(form->WritePaletteWords(c.first, c.words), c.range) << c.name;
        Words expected = before;
        // The range returned drives the expectation, so a wrong count or a word written outside it
        // shows up in the comparison of the whole file. A count of 0 skips the loop, which keeps
        // address 14 from being used as an index.
        for (int i = 0; i < c.range.words; ++i)
            expected[std::size_t(c.range.address / 2 + i)] = c.words[std::size_t(i)];
        EXPECT_EQ(AllWords(), expected) << c.name;
    }
}

}  // namespace
