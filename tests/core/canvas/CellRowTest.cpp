// A row of cells painted in one pass gives the same pixels as filling each
// plain cell with FillRect and striping each invalid one with DrawInvalid.
#include <gtest/gtest.h>

#include <vector>

#include "GuardedSurface.h"
#include "core/canvas/Primitives.h"
#include "support/Printing.h"

namespace {

using rows::PrintTo;

// The strips below are placed against these sizes to cross particular edges.
constexpr int W = 70, H = 30;

struct StripCase {
    const char* name;
    int x, y, width, height, count;
};

class CellRow : public testing::TestWithParam<std::tuple<StripCase, bool>> {};

// Both surfaces get the same cells in the same orientation, one through DrawCellRow and the other
// cell by cell.
TEST_P(CellRow, MatchesCellByCellDrawing) {
    const auto& [s, bottomUp] = GetParam();
    GuardedSurface fast(W, H, bottomUp), slow(W, H, bottomUp);
    std::vector<CellPaint> paints;
    for (int k = 0; k < s.count; ++k) {
        // Cells 2, 5, 8 and so on are invalid, so a strip of three or more mixes both kinds.
        if (k % 3 == 2) {
            // The pair holds the colours of alternating rows, the first for the cell's top row. A
            // plain cell carries the same colour twice.
            paints.push_back({PixelOf(64, 64, 64), PixelOf(128, 128, 128)});
            DrawInvalid(slow.canvas(), s.x + k * s.width, s.y, s.width, s.height);
        } else {
            // The colour depends on k, so a cell painted in its neighbour's place shows up.
            const std::uint8_t r = std::uint8_t(10 * k), g = std::uint8_t(200 - k), b = 7;
            paints.push_back({PixelOf(r, g, b), PixelOf(r, g, b)});
            FillRect(slow.canvas(), r, g, b, s.x + k * s.width, s.y, s.width, s.height);
        }
    }
    DrawCellRow(fast.canvas(), s.x, s.y, s.width, s.height, paints.data(), s.count);
    EXPECT_EQ(fast.bytes(), slow.bytes());
    // Equal buffers alone would not reveal both ways overrunning the canvas alike.
    EXPECT_TRUE(fast.guardsIntact());
}

// At x -10 a 16-wide first cell keeps 6 columns. Three such cells from x 30 end at 78, past the 70
// columns, and a cell from row 25 reaches 41, past the 30 rows.
const StripCase Strips[] = {
    {"BrowserCellsInside", 2, 3, 16, 16, 4},        {"WholeWidthFromTheCorner", 0, 0, 8, 4, 8},
    {"WidthNoMultipleOfEight", 1, 1, 5, 3, 7},      {"OffTheLeftEdge", -10, 2, 16, 8, 4},
    {"OffTheTopAndTheRightEdge", 30, -5, 16, 8, 3}, {"OffTheBottom", 3, 25, 16, 16, 2},
    {"WhollyOffTheCanvas", -100, -100, 16, 16, 2},  {"NoCells", 5, 5, 16, 16, 0},
};

INSTANTIATE_TEST_SUITE_P(Canvas, CellRow, testing::Combine(testing::ValuesIn(Strips), testing::Bool()),
                         NameAndOrientation());

}  // namespace
