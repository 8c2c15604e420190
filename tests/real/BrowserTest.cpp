// The browser's own controls: "Little Endian", "Show Invalid Palettes" and
// the scroll bar, clicked and dragged.
#include <gtest/gtest.h>

#include "Cromlet.h"

namespace {

// The top-left pixel rows of a striped (invalid) cell.
std::vector<PixelCheck> Stripes(int cell) {
    const Point c = ui::Cell(cell);
    const std::string what = "stripes of cell " + std::to_string(cell);
    return {{c.x, c.y - 8, StripeDark, what}, {c.x, c.y - 7, StripeLight, what}, {c.x, c.y - 6, StripeDark, what}};
}

std::vector<PixelCheck> Join(std::vector<PixelCheck> a, const std::vector<PixelCheck>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every row of 32 words has a colour of its own, so the first cell tells
// which row the browser starts at.
std::uint16_t RowWord(int row) { return Word(row % 8, row / 8, 4); }

int RowShownAt(const Shot& shot, int cell) {
    const Point c = ui::Cell(cell);
    for (int row = 0; row < 64; ++row)
        if (Shown(RowWord(row)) == shot.At(c.x, c.y)) return row;
    return -1;
}

// The browser showing rows top to top + 31.
std::vector<PixelCheck> RowsFrom(int top) {
    return {{ui::Cell(0).x, ui::Cell(0).y, Shown(RowWord(top)), "first cell"},
            {ui::Cell(32).x, ui::Cell(32).y, Shown(RowWord(top + 1)), "first cell of the second row"},
            {ui::Cell(1023).x, ui::Cell(1023).y, Shown(RowWord(top + 31)), "last cell"}};
}

}  // namespace

TEST(RealWindow, LittleEndianAndShowInvalidPalettesRedrawTheBrowser) {
    // Blue, red, two invalid words (one showing white, one black), green.
    const std::vector<std::uint16_t> words = {0x0E00, 0x000E, 0x0EEF, 0x1000, 0x00E0};
    Cromlet app;
    app.LoadFile(app.WriteFile("mixed.bin", BigEndian(words)));
    app.WaitForPixels("valid words as colours, invalid ones striped",
                      Join(Join(CellChecks({0x0E00, 0x000E}), Stripes(2)), Join(Stripes(3), CellChecks({0x00E0}, 4))));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches({0x0E00, 0x000E}, "a palette of two up to the first invalid word");

    // Ticked, the byte pairs exchange: blue and red change places, green becomes $E000.
    app.Press(ui::chkLittle);
    app.WaitForPixels("the words paired little-endian",
                      Join(Join(SwatchChecks({0x000E, 0x0E00}), CellChecks({0x000E, 0x0E00})), Stripes(4)));
    EXPECT_EQ(app.Listing(), ListingOf({0x000E, 0x0E00}));
    app.Press(ui::chkLittle);
    app.WaitForPixels("the words paired big-endian again",
                      Join(Join(SwatchChecks({0x0E00, 0x000E}), CellChecks({0x0E00, 0x000E})),
                           Join(Stripes(2), CellChecks({0x00E0}, 4))));

    app.Press(ui::chkInvalid);
    app.WaitForCells(words, "invalid words shown in their colours");
    app.Press(ui::chkInvalid);
    app.WaitForPixels("invalid words striped again", Join(Stripes(2), Stripes(3)));
}

TEST(RealWindow, ScrollBarClickedAndDraggedScrollsByRows) {
    std::vector<std::uint16_t> words;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 32; ++column) words.push_back(RowWord(row));
    Cromlet app;
    app.LoadFile(app.WriteFile("rows.bin", BigEndian(words)));  // 4096 bytes: rows 0 to 32 on top
    app.WaitForPixels("rows 0 to 31", RowsFrom(0));
    const QImage topLeftZero = ControlImage(app.Screenshot(), ui::lblBrowser);

    const int x = ui::barBrowser.CentreX();
    const int troughBottom = ui::barBrowser.y + ui::barBrowser.h - 17 - 6;
    const int troughTop = ui::barBrowser.y + 17 + 6;
    app.Click(x, troughBottom);  // a page down: 32 rows
    Shot shot = app.WaitForPixels("rows 32 to 63 after a page down", RowsFrom(32));
    EXPECT_FALSE(ControlImage(shot, ui::lblBrowser) == topLeftZero) << "\"Top Left: $0\" after scrolling";
    app.Click(x, troughTop);  // a page up
    app.WaitForPixels("rows 0 to 31 after a page up", RowsFrom(0));
    app.WaitForScreen("\"Top Left: $0\" again", [&](const Shot& s) {
        return ControlImage(s, ui::lblBrowser) == topLeftZero ? std::string() : std::string(" another label");
    });
    app.Click(x, ui::barBrowser.y + ui::barBrowser.h - 8);  // the arrow: one row
    app.WaitForPixels("rows 1 to 32 after a step down", RowsFrom(1));

    // Dragging the slider half its free way lands somewhere between the ends.
    app.Drag(x, troughTop + 40, x, troughTop + 160);
    int top = -1;
    shot = app.WaitForScreen("the browser to follow the dragged slider", [&](const Shot& s) {
        top = RowShownAt(s, 0);
        return top > 1 && top < 32 ? std::string() : " first row " + std::to_string(top);
    });
    app.WaitForPixels("whole rows from the dragged position", RowsFrom(top));
}
