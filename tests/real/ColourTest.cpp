// Changing one colour: the level picker, Qt's real colour dialog and the bit display.
#include <gtest/gtest.h>

#include "Cromlet.h"

TEST(RealWindow, LevelPickerColourDialogAndBitDisplayChangeTheSelectedColour) {
    std::vector<std::uint16_t> words = {0x0000, 0x0246, 0xF000, 0x0EEE};
    words.resize(16, 0x0222);
    Cromlet app;
    app.LoadFile(app.WriteFile("sixteen.bin", BigEndian(words)));
    app.Pick(ui::menuLength, 1);  // "$10": the invalid word $F000 is taken too
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "sixteen swatches");

    // One press per row of the level picker: red 7, green 3, blue 5.
    app.ClickAt(ui::Level(0, 7));
    app.ClickAt(ui::Level(1, 3));
    app.ClickAt(ui::Level(2, 5));
    words[0] = Word(7, 3, 5);
    std::vector<PixelCheck> checks = SwatchChecks(words);
    for (const PixelCheck& c : MarkerChecks(words[0])) checks.push_back(c);
    app.WaitForPixels("colour 0 set level by level, with its markers", checks);

    // The dialog's colour keeps the levels' top bits and the word's invalid bits.
    app.ClickAt(ui::Swatch(2));
    app.WaitForPixels("colour 2 selected", SelectionChecks(2, 2, words));
    app.PickColour("#ff8000");
    words[2] = 0xF08E;
    app.WaitForSwatches(words, "colour 2 from the dialog");
    EXPECT_EQ(app.Listing(), ListingOf(words));

    // The dialog opens on the colour last confirmed; cancelling changes nothing.
    app.Press(ui::btnColour);
    const std::string dialog = app.WaitForDialog("^Select Color$");
    EXPECT_EQ(app.CopyToClipboard([&] { app.Keys({"alt+h", "ctrl+a", "ctrl+c"}); }), "#ff8000");
    app.Keys({"Escape"});
    app.WaitForWindowGone(dialog);
    EXPECT_EQ(app.Listing(), ListingOf(words));

    // Bit 11 is the top bit of blue; bit 0 makes the word invalid, so its
    // browser cell turns striped.
    app.ClickAt(ui::Swatch(1));
    app.ClickAt(ui::Bit(4));
    app.ClickAt(ui::Bit(15));
    words[1] = 0x0A47;
    const Point cell = ui::Cell(1);
    checks = SwatchChecks(words);
    checks.push_back({cell.x, cell.y - 8, StripeDark, "striped cell 1"});
    const Shot shot = app.WaitForPixels("colour 1 with bits 11 and 0 toggled", checks);
    EXPECT_EQ(BitsShown(shot), BitsOf(0x0A47));
    EXPECT_EQ(BitColourMismatches(shot), "");
    EXPECT_EQ(app.Listing(), ListingOf(words));
}
