// The typical road end to end: load, click a cell, drag a range, "Gradient",
// "Save Changes", and the file on disk holds the graded words.
#include <gtest/gtest.h>

#include "Cromlet.h"

TEST(RealWindow, TypicalRoadGradesARangeAndSavesItInPlace) {
    // Thirteen colours from $0000 to $000E at byte offset 16; the words
    // between the ends are overwritten by the gradient.
    std::vector<std::uint16_t> palette = {0x0000, 0x0E40, 0x0240, 0x0EEE, 0x0020, 0x0C00, 0x0666,
                                          0x0A0A, 0x00C0, 0x0E2C, 0x0400, 0x0088, 0x000E};
    std::vector<std::uint16_t> file(8, 0x0EEE);
    file.insert(file.end(), palette.begin(), palette.end());
    file.push_back(0xFFFF);  // ends the automatic length
    file.push_back(0x0246);
    Cromlet app;
    const std::string path = app.WriteFile("road.bin", BigEndian(file));
    app.LoadFile(path);
    app.ClickAt(ui::Cell(8));
    app.WaitForSwatches(palette, "the palette of thirteen");

    app.DragSwatches(0, 12);
    app.WaitForPixels("the range 0 to 12", SelectionChecks(0, 12, palette));
    app.Press(ui::btnGradient);
    // The steps are kept in single precision: 14/12 times 3 lies just below 3.5.
    const std::vector<std::uint16_t> graded = {0x0000, 0x0000, 0x0002, 0x0002, 0x0004, 0x0006, 0x0006,
                                               0x0008, 0x0008, 0x000A, 0x000C, 0x000C, 0x000E};
    app.WaitForSwatches(graded, "the graded palette");
    app.WaitForCells(graded, "the graded words in the browser", 8);

    app.Press(ui::btnSave);
    std::vector<std::uint16_t> saved(8, 0x0EEE);
    saved.insert(saved.end(), graded.begin(), graded.end());
    saved.push_back(0xFFFF);
    saved.push_back(0x0246);
    app.WaitForFile(path, BigEndian(saved));
    EXPECT_EQ(app.Title(), "Cromlet 2.2 - " + path);
}
