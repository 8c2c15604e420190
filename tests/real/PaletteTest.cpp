// Taking a palette by clicking the browser, and selecting in it with the mouse.
#include <gtest/gtest.h>

#include "Cromlet.h"

namespace {

// Two invalid words, a palette of six, then an invalid word that ends the
// automatic length.
const std::vector<std::uint16_t> Palette = {0x0E2C, 0x000E, 0x00E0, 0x0E00, 0x0EEE, 0x0246};

std::vector<std::uint16_t> FileWords() {
    std::vector<std::uint16_t> words = {0xF000, 0x1111};
    words.insert(words.end(), Palette.begin(), Palette.end());
    words.push_back(0x0001);
    return words;
}

}  // namespace

TEST(RealWindow, ABrowserClickShowsThePaletteInAllFourForms) {
    Cromlet app;
    app.LoadFile(app.WriteFile("rom.bin", BigEndian(FileWords())));
    app.ClickAt(ui::Cell(2));

    std::vector<PixelCheck> checks = SwatchChecks(Palette);
    for (const PixelCheck& c : SelectionChecks(0, 0, Palette)) checks.push_back(c);
    for (const PixelCheck& c : MarkerChecks(Palette[0])) checks.push_back(c);
    const Shot shot = app.WaitForPixels("the six swatches, the frames and the markers of $0E2C", checks);

    EXPECT_EQ(BitsShown(shot), BitsOf(0x0E2C));
    EXPECT_EQ(BitColourMismatches(shot), "");
    // The panel leaves the focus in the listing with the first colour selected.
    EXPECT_EQ(app.CopyToClipboard([&] { app.Keys({"ctrl+c"}); }), "$0E2C");
    EXPECT_EQ(app.Listing(), ListingOf(Palette));
}

TEST(RealWindow, PressAndReleaseOverSwatchesSelectARange) {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 20; ++i) words.push_back(Word(i % 8, (i / 8) % 8, 7 - i % 8));
    Cromlet app;
    app.LoadFile(app.WriteFile("twenty.bin", BigEndian(words)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the palette of twenty");

    // Pressed on colour 4 and released on colour 1: the range is 1 to 4.
    app.DragSwatches(4, 1);
    app.WaitForPixels("the range 1 to 4", SelectionChecks(1, 4, words));
    EXPECT_EQ(app.CopyToClipboard([&] { app.Keys({"ctrl+c"}); }), Hex(words[1]));

    // A right click moves the end of the range; one before the start becomes the start.
    app.ClickAt(ui::Swatch(17), 3);
    app.WaitForPixels("the range 1 to 17", SelectionChecks(1, 17, words));
    app.ClickAt(ui::Swatch(0), 3);
    app.WaitForPixels("the range 0 to 1", SelectionChecks(0, 1, words));

    // The press captures the mouse: a release outside the window still
    // counts, by its position relative to the swatches' area.
    const int row = ui::Swatch(4).y;
    app.Drag(ui::Swatch(4).x, row, 8 - 10, row);
    app.WaitForPixels("the range 0 to 4 after a release 10 pixels left of the area", SelectionChecks(0, 4, words));
    app.Drag(ui::Swatch(4).x, row, 8 - 30, row);
    app.WaitForPixels("colour 4 alone after a release at index -1", SelectionChecks(4, 4, words));
    app.Drag(ui::Swatch(4).x, row, 8 + 400 + 10, row);
    app.WaitForPixels("the range 4 to 16 after a release right of the area", SelectionChecks(4, 16, words));

    // Colour 17 lies in the listing's second line.
    app.DragSwatches(17, 17);
    app.WaitForPixels("colour 17 alone", SelectionChecks(17, 17, words));
    EXPECT_EQ(app.CopyToClipboard([&] { app.Keys({"ctrl+c"}); }), Hex(words[17]));
}
