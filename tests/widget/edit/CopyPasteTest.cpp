// "Copy" and "Paste": the copy buffer outlives loads and palettes, and a
// paste stops at the end of the palette.
#include "EditFixture.h"

namespace {

// 0xF111 and 0x1234 have bits outside 0x0EEE, so a paste that passed them through a colour
// conversion would change them. The second load must leave the copy buffer alone.
TEST_F(EditTest, PasteWritesWordsCopiedFromAnotherFile) {
    OpenPalette({0x0002, 0xF111, 0x0ACE, 0x1234, 0x0008}, 5, 0, "first.bin");
    SelectSwatches(1, 3);
    form->btnCopy->click();
    OpenPalette({0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE}, 6, 0, "second.bin");
    SelectSwatches(2, 2);
    form->btnPaste->click();
    EXPECT_EQ(Palette(), (Words{0x0EEE, 0x0EEE, 0xF111, 0x0ACE, 0x1234, 0x0EEE}));
    EXPECT_EQ(State.SelFirst, 2);
    EXPECT_EQ(State.SelLast, 2);
    // The paste shows on the swatch, the browser and the listing.
    EXPECT_EQ(SwatchPixel(3), DisplayRGB(0x0ACE, 0));
    EXPECT_EQ(BrowserPixel(6), DisplayRGB(0x0ACE, 0));
    EXPECT_EQ(form->memoASM->toPlainText(), "dc.w $0EEE,$0EEE,$F111,$0ACE,$1234,$0EEE");
}

// Only SelFirst sets where a paste begins, and the copy buffer sets how much is written: one word
// goes to entry 1, while 2 and 3 stay although selected.
TEST_F(EditTest, PasteIgnoresTheSelectionsLastEntry) {
    OpenPalette({0x0002, 0x0004, 0x0006, 0x0008}, 4);
    SelectSwatches(0, 0);
    form->btnCopy->click();
    SelectSwatches(1, 3);
    form->btnPaste->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0002, 0x0006, 0x0008}));
    EXPECT_EQ(State.SelLast, 3);
}

TEST_F(EditTest, PasteIsCutAtTheEndOfThePaletteNotOfTheFile) {
    Words file(24, 0x0000);
    // Every word is different, so a write in the wrong place shows. Four words pasted at entry 14
    // fit only twice; words 16 and 17 exist in the file and must keep 32 and 34.
    for (int i = 0; i < 24; ++i) file[i] = std::uint16_t(2 * i);
    OpenPalette(file, 16);
    SelectSwatches(0, 3);
    form->btnCopy->click();
    SelectSwatches(14, 14);
    form->btnPaste->click();
    Words expected = file;
    expected[14] = 0;
    expected[15] = 2;
    EXPECT_EQ(AllWords(), expected);
}

TEST_F(EditTest, PasteFromAnOffsetPaletteLandsAtItsAddress) {
    // Byte 4 is word 2 of the file, so pasting at entry 1 changes words 3 and 4.
    OpenPalette({0x0111, 0x0002, 0x0004, 0x0006, 0x0008, 0x0111}, 3, 4);
    SelectSwatches(0, 1);
    form->btnCopy->click();
    SelectSwatches(1, 1);
    form->btnPaste->click();
    EXPECT_EQ(AllWords(), (Words{0x0111, 0x0002, 0x0004, 0x0004, 0x0006, 0x0111}));
}

TEST_F(EditTest, CopyRedrawsNothing) {
    OpenPalette({0x0002, 0x0004, 0x0006}, 3);
    SelectSwatches(0, 2);
    TypeListing("dc.w $0EEE ; typed, not read back");
    // The marks go in before the snapshot so that they belong to the canvas being compared.
    Scribble(0, 0);
    const Snapshot before = Take();
    form->btnCopy->click();
    Snapshot after = Take();
    EXPECT_EQ(after.copyData, BytesOf({0x0002, 0x0004, 0x0006}));
    // The copy buffer is the one permitted change; evening it out lets the comparison cover all
    // the rest.
    after.copyData = before.copyData;
    EXPECT_TRUE(SameSnapshot(before, after));
    EXPECT_TRUE(SwatchScribbled(0));
    EXPECT_TRUE(BrowserScribbled(0));
}

TEST_F(EditTest, CopyReplacesTheWholeCopyBuffer) {
    OpenPalette({0x0002, 0x0004, 0x0006}, 3);
    SelectSwatches(0, 2);
    form->btnCopy->click();
    SelectSwatches(1, 1);
    form->btnCopy->click();
    // CopyData holds bytes, two to a word, so nothing is left of the three words copied first.
    EXPECT_EQ(State.CopyData.size(), 2u);
    SelectSwatches(2, 2);
    form->btnPaste->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0004, 0x0004}));
}

}  // namespace
