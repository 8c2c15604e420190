// A row of cells painted in one pass gives the same pixels as filling each
// plain cell with FillRect and striping each invalid one with DrawInvalid.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/Primitives.h"

namespace {

constexpr int W = 70, H = 30;

struct Canvas {
    explicit Canvas(bool bottomUp) : bytes(W * H * 4, 0xAB) {
        c.ScreenW = c.ClientW = W;
        c.ScreenH = c.ClientH = H;
        c.CanvasStride = bottomUp ? -4 * W : 4 * W;
        c.CanvasBits = bottomUp ? bytes.data() + (H - 1) * 4 * W : bytes.data();
    }
    std::vector<std::uint8_t> bytes;
    CanvasSurface c;
};

struct StripCase {
    int x, y, width, height, count;
};

class CellRow : public testing::TestWithParam<std::tuple<StripCase, bool>> {};

TEST_P(CellRow, MatchesCellByCellDrawing) {
    const auto& [s, bottomUp] = GetParam();
    Canvas fast(bottomUp), slow(bottomUp);
    std::vector<CellPaint> paints;
    for (int k = 0; k < s.count; ++k) {
        if (k % 3 == 2) {
            paints.push_back({PixelOf(64, 64, 64), PixelOf(128, 128, 128)});
            DrawInvalid(slow.c, s.x + k * s.width, s.y, s.width, s.height);
        } else {
            const std::uint8_t r = std::uint8_t(10 * k), g = std::uint8_t(200 - k), b = 7;
            paints.push_back({PixelOf(r, g, b), PixelOf(r, g, b)});
            FillRect(slow.c, r, g, b, s.x + k * s.width, s.y, s.width, s.height);
        }
    }
    DrawCellRow(fast.c, s.x, s.y, s.width, s.height, paints.data(), s.count);
    EXPECT_EQ(fast.bytes, slow.bytes);
}

const StripCase Strips[] = {
    {2, 3, 16, 16, 4},    // inside, the browser's cell size
    {0, 0, 8, 4, 8},      // the whole width, from the corner
    {1, 1, 5, 3, 7},      // a width that is no multiple of eight pixels
    {-10, 2, 16, 8, 4},   // off the left edge
    {30, -5, 16, 8, 3},   // off the top and the right edge
    {3, 25, 16, 16, 2},   // off the bottom
    {-100, -100, 16, 16, 2},  // wholly off the canvas
    {5, 5, 16, 16, 0},    // no cells
};

INSTANTIATE_TEST_SUITE_P(Canvas, CellRow, testing::Combine(testing::ValuesIn(Strips), testing::Bool()));

}  // namespace
