// Start-up and "Load File or ROM" through Qt's real open dialog.
#include <gtest/gtest.h>

#include "Cromlet.h"

namespace {

// One word per level of each channel alone and of all three together, so
// every level of the "Real" row shows up in some cell.
std::vector<std::uint16_t> LevelWords() {
    std::vector<std::uint16_t> words;
    for (int l = 0; l < 8; ++l) {
        words.push_back(Word(l, 0, 0));
        words.push_back(Word(0, l, 0));
        words.push_back(Word(0, 0, l));
        words.push_back(Word(l, l, l));
    }
    return words;
}

// The first pixel of the rectangle that is not the background, if any.
std::string NotBackground(const Shot& shot, const Rect& r, const std::string& what) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (!(shot.At(x, y) == Background))
                return " " + what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       shot.At(x, y).Text();
    return {};
}

}  // namespace

TEST(RealWindow, StartsEmptyThenLoadsAFileTypedIntoTheOpenDialog) {
    Cromlet app;
    EXPECT_EQ(app.Title(), "Cromlet 2.2");
    // Without a window manager the window lies where the program puts it.
    const std::string window = app.VisibleWindows("^Cromlet 2\\.2$").at(0);
    const WindowGeometry g = app.Geometry(window);
    EXPECT_EQ(g.x, 192);
    EXPECT_EQ(g.y, 124);
    EXPECT_EQ(g.width, 953);
    EXPECT_EQ(g.height, 657);
    // The drawing areas show the cleared canvas through them.
    app.WaitForScreen("the cleared canvas at start", [](const Shot& s) {
        return NotBackground(s, {416, 32, 512, 512}, "the browser") +
               NotBackground(s, {8, 136, 400, 160}, "the swatches") +
               NotBackground(s, {8, 336, 240, 90}, "the level picker") +
               NotBackground(s, ui::areaAnimation, "the preview");
    });

    const std::vector<std::uint16_t> words = LevelWords();
    std::vector<std::uint8_t> bytes = BigEndian(words);
    bytes.push_back(0x0E);  // an odd last byte belongs to no cell
    const std::string path = app.WriteFile("levels.bin", bytes);
    app.LoadFile(path);

    std::vector<PixelCheck> checks = CellChecks(words);
    const Point after = ui::Cell(int(words.size()));
    checks.push_back({after.x, after.y, Background, "the cell after the data"});
    app.WaitForPixels("the file's words as browser cells", checks);
    EXPECT_EQ(app.Title(), "Cromlet 2.2 - " + path);
}
