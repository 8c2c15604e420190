// Editing through the window: a gradient over a dragged range, and listings
// typed or pasted into the listing field and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "Cromlet.h"

namespace fs = std::filesystem;

namespace {

// A copy of the built program in a folder of its own: a listing read back with
// nothing loaded is bound for "palette.bin" beside the program, and the test
// should write there without touching the build folder.
struct ProgramCopy {
    ProgramCopy() { fs::copy_file(CROMLET_BINARY, Program()); }
    std::string Program() const { return dir.path + "/cromlet"; }
    std::string PaletteBin() const { return dir.path + "/palette.bin"; }
    TempDir dir{"cromlet-bin"};
};

}  // namespace

TEST(RealWindow, GradientOverARangeDraggedAcrossTheSwatches) {
    std::vector<std::uint16_t> words(7, 0x0000);
    words.push_back(0x0EEE);
    std::vector<std::uint16_t> file = words;
    file.push_back(0x1000);  // ends the automatic length at eight
    Cromlet app;
    app.LoadFile(app.WriteFile("ramp.bin", BigEndian(file)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "seven black swatches and a white one");

    app.DragSwatches(0, 7);
    app.WaitForPixels("the range 0 to 7", SelectionChecks(0, 7, words));
    app.Press(ui::btnGradient);

    const std::vector<std::uint16_t> graded = {0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE};
    app.WaitForSwatches(graded, "the graded swatches");
    app.WaitForCells(graded, "the graded words in the browser");
    EXPECT_EQ(app.Listing(), ListingOf(graded));
}

TEST(RealWindow, ListingTypedWithNothingLoadedBecomesPaletteBinBesideTheProgram) {
    ProgramCopy copy;
    Cromlet app(copy.Program());
    app.Click(ui::memoASM.CentreX(), ui::memoASM.CentreY());
    app.Type("pal:  dc.w $0E00, $00E0 ; red, green\n  dc.w 238,x0E,,$0EEE\nDC.W $0EEE");
    app.Press(ui::btnASM);

    const std::vector<std::uint16_t> words = {0x0E00, 0x00E0, 0x00EE, 0x000E};
    app.WaitForSwatches(words, "the four words read from the listing");
    app.WaitForCells(words, "the new buffer in the browser");
    EXPECT_EQ(app.Listing(), ListingOf(words));
    EXPECT_EQ(app.Title(), "Cromlet 2.2");
    EXPECT_FALSE(fs::exists(copy.PaletteBin())) << "reading the listing back writes no file";

    app.Press(ui::btnSave);
    app.WaitForFile(copy.PaletteBin(), BigEndian(words));
}

TEST(RealWindow, ListingPastedOverThePaletteIsReadBackAndSaved) {
    std::vector<std::uint16_t> words = {0x0222, 0x0444, 0x0666, 0x0888};
    std::vector<std::uint16_t> file = words;
    file.push_back(0x1000);
    Cromlet app;
    const std::string path = app.WriteFile("four.bin", BigEndian(file));
    app.LoadFile(path);
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the four grey swatches");

    // A listing from elsewhere, with Windows line breaks and a comment.
    const auto held = app.OfferClipboard("dc.w $0E00,$00E0 ; from another tool\r\ndc.w $000E");
    app.Click(ui::memoASM.CentreX(), ui::memoASM.CentreY());
    app.Keys({"ctrl+a", "ctrl+v"});
    app.Press(ui::btnASM);
    words = {0x0E00, 0x00E0, 0x000E, 0x0888};
    app.WaitForSwatches(words, "the pasted words over the first three colours");
    EXPECT_EQ(app.Listing(), ListingOf(words));

    app.Press(ui::btnSave);
    file = words;
    file.push_back(0x1000);
    app.WaitForFile(path, BigEndian(file));
}
