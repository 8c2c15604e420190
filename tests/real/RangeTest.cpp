// Commands on a range: Copy in one file and Paste into another, Swap, Reverse.
#include <gtest/gtest.h>

#include "Cromlet.h"

// Checks that colours copied from one file survive loading another, then edits the second palette
// step by step. The vector second follows the program's state: it is changed beside each button
// press and compared with the swatches, and at the end with the listing and the saved file. Each
// drag waits for the selection to show before a button acts on it.
TEST(RealWindow, CopyPasteAcrossTwoFilesThenSwapAndReverse) {
    const std::vector<std::uint16_t> first = {0x000E, 0x00E0, 0x0E00, 0x0EEE, 0x0E0E};
    std::vector<std::uint16_t> second = {0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC};
    std::vector<std::uint16_t> firstFile = first, secondFile = second;
    firstFile.push_back(0x1000);
    secondFile.push_back(0x1000);
    Cromlet app;
    const std::string secondPath = app.WriteFile("second.bin", BigEndian(secondFile));
    app.LoadFile(app.WriteFile("first.bin", BigEndian(firstFile)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(first, "the first file's palette");
    app.DragSwatches(1, 3);
    app.WaitForPixels("the range 1 to 3", SelectionChecks(1, 3, first));
    app.Press(ui::btnCopy);

    app.LoadFile(secondPath);
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(second, "the second file's palette");
    app.ClickAt(ui::Swatch(4));
    app.Press(ui::btnPaste);
    // Three words copied, two fit before the palette's end.
    second[4] = 0x00E0;
    // Copied were 0x00E0, 0x0E00 and 0x0EEE; slots 4 and 5 take the first two, and 0x0EEE is
    // dropped.
    second[5] = 0x0E00;
    app.WaitForSwatches(second, "colours 1 and 2 of the first file pasted at 4");
    app.WaitForCells(second, "the pasted words in the browser");

    app.DragSwatches(0, 5);
    app.WaitForPixels("the range 0 to 5", SelectionChecks(0, 5, second));
    app.Press(ui::btnSwap);
    std::swap(second[0], second[5]);
    app.WaitForSwatches(second, "the ends swapped");

    app.DragSwatches(1, 4);
    app.WaitForPixels("the range 1 to 4", SelectionChecks(1, 4, second));
    app.Press(ui::btnReverse);
    // The end iterator is exclusive, so begin + 5 still covers slot 4.
    std::reverse(second.begin() + 1, second.begin() + 5);
    app.WaitForSwatches(second, "colours 1 to 4 reversed");
    EXPECT_EQ(app.Listing(), ListingOf(second));

    app.Press(ui::btnSave);
    secondFile = second;
    secondFile.push_back(0x1000);
    app.WaitForFile(secondPath, BigEndian(secondFile));
}
