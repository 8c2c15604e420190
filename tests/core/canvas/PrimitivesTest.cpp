/*
 * Checks pixel by pixel what the drawing primitives write and, above all, what they leave alone. A
 * table pairs one drawing call with the rectangles it should paint; a parametrised test runs every
 * row on a top-down and a bottom-up surface and compares the two as text pictures. Separate tests
 * cover the stripes of invalid cells, the byte order of a pixel, and canvases that have no pixels
 * or no memory. The surfaces start filled with a marker byte and lie between guard bytes, so a
 * stray write shows as a changed byte.
 */
#include "core/canvas/Primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GuardedSurface.h"
#include "support/Printing.h"

namespace {

using rows::PrintTo;

// Many expected rectangles are worked out from these sizes as plain numbers, such as {15, 4, 5, 1}
// for a run cut at column 20. Changing W or H means working them out again.
constexpr int W = 20, H = 10;
constexpr std::uint8_t Untouched = GuardedSurface::Untouched;

// A 20 x 10 surface.
struct Surface : GuardedSurface {
    explicit Surface(bool bottomUp) : GuardedSurface(W, H, bottomUp) {}
};

// Right and bottom edges are excluded, so a width or height of zero or less contains no pixel.
struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The colour every case draws in: red 1, green 2, blue 3.
constexpr std::array<std::uint8_t, 4> Ink = {3, 2, 1, 255};

// The painted rectangles form a union: they may overlap, as the corners of a frame given as four
// full sides do. An empty list means the call must write nothing.
struct ClipCase {
    const char* name;
    std::function<void(const CanvasSurface&)> draw;
    std::vector<Rect> painted;  // everything else must stay untouched
};

// Works on a copy, so only the client size differs: the pixel pointer, stride and screen size
// stay, and drawing through the result lands in the original surface's buffer.
CanvasSurface WithClient(CanvasSurface c, int w, int h) {
    c.ClientW = w;
    c.ClientH = h;
    return c;
}

// A negative line length runs backwards and leaves out the start: from 10 with -5 paints columns 5
// to 9. From INT_MAX with INT_MIN the run starts at -1, so it covers the whole row. A frame's
// sides are at x and x + w - 1, which for x 10 and w -3 is columns 10 and 6. Nested frame k lies k
// pixels further in and is 2k smaller: frame 1,000,000 of the late cases is the 20 x 10 canvas
// edge, so a count of 1,000,000 stops one short of it.
const ClipCase Cases[] = {
    {"HLineNegativeLengthLiesLeft", [](auto& c) { DrawHLine(c, 1, 2, 3, 10, 2, -5); }, {{5, 2, 5, 1}}},
    {"HLineZeroLength", [](auto& c) { DrawHLine(c, 1, 2, 3, 10, 2, 0); }, {}},
    {"HLineRowAbove", [](auto& c) { DrawHLine(c, 1, 2, 3, 0, -1, W); }, {}},
    {"HLineRowBelow", [](auto& c) { DrawHLine(c, 1, 2, 3, 0, H, W); }, {}},
    {"HLineBottomRow", [](auto& c) { DrawHLine(c, 1, 2, 3, 0, H - 1, W); }, {{0, H - 1, W, 1}}},
    {"HLineFromLeftOfCanvas", [](auto& c) { DrawHLine(c, 1, 2, 3, -3, 4, 5); }, {{0, 4, 2, 1}}},
    {"HLinePastRightEdge", [](auto& c) { DrawHLine(c, 1, 2, 3, 15, 4, 100); }, {{15, 4, 5, 1}}},
    {"HLineFlippedBackOntoCanvas", [](auto& c) { DrawHLine(c, 1, 2, 3, 25, 4, -10); }, {{15, 4, 5, 1}}},
    {"HLineFlipFromIntMax", [](auto& c) { DrawHLine(c, 1, 2, 3, INT_MAX, 4, INT_MIN); }, {{0, 4, W, 1}}},
    {"HLineHugeFromIntMin", [](auto& c) { DrawHLine(c, 1, 2, 3, INT_MIN, 4, INT_MIN); }, {}},
    {"HLineHugeToMinusOne", [](auto& c) { DrawHLine(c, 1, 2, 3, INT_MIN, 4, INT_MAX); }, {}},
    {"HLineHugeFromZero", [](auto& c) { DrawHLine(c, 1, 2, 3, 0, 4, INT_MAX); }, {{0, 4, W, 1}}},
    {"VLineColumnRightOfCanvas", [](auto& c) { DrawVLine(c, 1, 2, 3, W, 0, H); }, {}},
    {"VLineRightmostColumn", [](auto& c) { DrawVLine(c, 1, 2, 3, W - 1, 0, H); }, {{W - 1, 0, 1, H}}},
    {"VLineNegativeLengthLiesAbove", [](auto& c) { DrawVLine(c, 1, 2, 3, 3, 5, -3); }, {{3, 2, 1, 3}}},
    {"VLineFromAboveCanvas", [](auto& c) { DrawVLine(c, 1, 2, 3, 3, -3, 5); }, {{3, 0, 1, 2}}},
    {"VLineFlipFromIntMax", [](auto& c) { DrawVLine(c, 1, 2, 3, 6, INT_MAX, INT_MIN); }, {{6, 0, 1, H}}},
    {"VLineColumnMinusOne", [](auto& c) { DrawVLine(c, 1, 2, 3, -1, 0, H); }, {}},
    {"FillRectCutTopLeft", [](auto& c) { FillRect(c, 1, 2, 3, -5, -5, 10, 10); }, {{0, 0, 5, 5}}},
    {"FillRectNegativeWidthIsNotFlipped", [](auto& c) { FillRect(c, 1, 2, 3, 8, 2, -4, 3); }, {}},
    {"FillRectNegativeHeightIsNotFlipped", [](auto& c) { FillRect(c, 1, 2, 3, 8, 5, 4, -3); }, {}},
    {"FillRectCutBottomRight", [](auto& c) { FillRect(c, 1, 2, 3, 15, 7, 10, 10); }, {{15, 7, 5, 3}}},
    {"FillRectInside", [](auto& c) { FillRect(c, 1, 2, 3, 3, 2, 4, 5); }, {{3, 2, 4, 5}}},
    {"FillRectHugeCoversAll", [](auto& c) { FillRect(c, 1, 2, 3, -10, -10, INT_MAX, INT_MAX); }, {{0, 0, W, H}}},
    {"FillRectHugeWidth", [](auto& c) { FillRect(c, 1, 2, 3, 5, 2, INT_MAX, 3); }, {{5, 2, W - 5, 3}}},
    {"FillRectFarLeft", [](auto& c) { FillRect(c, 1, 2, 3, INT_MIN, 0, INT_MAX, H); }, {}},
    {"FillRectFarRight", [](auto& c) { FillRect(c, 1, 2, 3, INT_MAX, 0, INT_MAX, H); }, {}},
    {"Frame",
     [](auto& c) { DrawFrame(c, 1, 2, 3, 2, 1, 6, 5); },
     {{2, 1, 6, 1}, {2, 5, 6, 1}, {2, 2, 1, 3}, {7, 2, 1, 3}}},
    {"FrameOneHighIsOneRow", [](auto& c) { DrawFrame(c, 1, 2, 3, 2, 3, 6, 1); }, {{2, 3, 6, 1}}},
    {"FrameTwoHighIsTwoRows", [](auto& c) { DrawFrame(c, 1, 2, 3, 2, 3, 6, 2); }, {{2, 3, 6, 2}}},
    {"FrameOneWideIsOneColumn", [](auto& c) { DrawFrame(c, 1, 2, 3, 5, 2, 1, 4); }, {{5, 2, 1, 4}}},
    {"FrameZeroWideKeepsSideRuns", [](auto& c) { DrawFrame(c, 1, 2, 3, 5, 2, 0, 4); }, {{4, 3, 2, 2}}},
    {"FrameNegativeWidth",
     [](auto& c) { DrawFrame(c, 1, 2, 3, 10, 2, -3, 3); },
     {{7, 2, 3, 1}, {7, 4, 3, 1}, {10, 3, 1, 1}, {6, 3, 1, 1}}},
    {"FramePartlyAboveLeft", [](auto& c) { DrawFrame(c, 1, 2, 3, -2, -2, 6, 6); }, {{3, 0, 1, 3}, {0, 3, 4, 1}}},
    {"FrameHugeSizes", [](auto& c) { DrawFrame(c, 1, 2, 3, 5, 5, INT_MAX, INT_MAX); }, {{5, 5, 15, 1}, {5, 6, 1, 4}}},
    {"FramesTwoNested",
     [](auto& c) { DrawFrames(c, 1, 2, 3, 1, 1, 8, 8, 2); },
     {{1, 1, 8, 2}, {1, 7, 8, 2}, {1, 3, 2, 4}, {7, 3, 2, 4}}},
    {"FramesCountZero", [](auto& c) { DrawFrames(c, 1, 2, 3, 1, 1, 8, 8, 0); }, {}},
    {"FramesCountNegative", [](auto& c) { DrawFrames(c, 1, 2, 3, 1, 1, 8, 8, -5); }, {}},
    // Frames past the middle have negative sizes; their runs flip and keep drawing.
    {"FramesPastTheMiddle", [](auto& c) { DrawFrames(c, 1, 2, 3, 0, 0, 4, 4, 6); }, {{0, 0, 6, 6}}},
    {"FramesHugeCount", [](auto& c) { DrawFrames(c, 1, 2, 3, 0, 0, 4, 4, INT_MAX); }, {{0, 0, W, H}}},
    {"FramesHugeEverything", [](auto& c) { DrawFrames(c, 1, 2, 3, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX); }, {}},
    // Only frames a million in reach the canvas: the rings of a 20 x 10 frame.
    {"FramesReachTheCanvasLate",
     [](auto& c) { DrawFrames(c, 1, 2, 3, -1'000'000, -1'000'000, 2'000'020, 2'000'010, INT_MAX); },
     {{0, 0, W, H}}},
    {"FramesStopBeforeReachingTheCanvas",
     [](auto& c) { DrawFrames(c, 1, 2, 3, -1'000'000, -1'000'000, 2'000'020, 2'000'010, 1'000'000); },
     {}},
    {"FramesOneRingReachesTheCanvas",
     [](auto& c) { DrawFrames(c, 1, 2, 3, -1'000'000, -1'000'000, 2'000'020, 2'000'010, 1'000'001); },
     {{0, 0, W, 1}, {0, H - 1, W, 1}, {0, 0, 1, H}, {W - 1, 0, 1, H}}},
    {"ClearClientArea", [](auto& c) { ClearCanvas(WithClient(c, 15, 7), 1, 2, 3); }, {{0, 0, 15, 7}}},
    {"ClearClientLargerThanCanvas", [](auto& c) { ClearCanvas(WithClient(c, 30, 30), 1, 2, 3); }, {{0, 0, W, H}}},
    {"ClearNoClientRowsStillWritesRowZero",
     [](auto& c) { ClearCanvas(WithClient(c, 15, 0), 1, 2, 3); },
     {{0, 0, 15, 1}}},
    {"ClearNoClientColumns", [](auto& c) { ClearCanvas(WithClient(c, 0, 7), 1, 2, 3); }, {}},
    {"ClearHugeClient", [](auto& c) { ClearCanvas(WithClient(c, INT_MAX, INT_MAX), 1, 2, 3); }, {{0, 0, W, H}}},
};

// The parameter is a table row together with the orientation, true for bottom-up.
class PrimitiveClipping : public testing::TestWithParam<std::tuple<ClipCase, bool>> {};

// Draws the surface as text, one line per row. A pixel is '#' only if all four of its bytes match
// Ink; an untouched pixel and one of another colour both become '.', which is why the test checks
// the bytes outside the painted area itself.
std::string Picture(const Surface& s) {
    std::string map;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) map += std::equal(Ink.begin(), Ink.end(), s.pixel(x, y)) ? '#' : '.';
        map += '\n';
    }
    return map;
}

// Builds the expected picture from the rectangles while checking the pixels outside them, then
// compares it with the real one.
TEST_P(PrimitiveClipping, WritesExactlyTheExpectedPixels) {
    const auto& [c, bottomUp] = GetParam();
    Surface surface(bottomUp);
    c.draw(surface.canvas());
    std::string expected;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inside = false;
            // One rectangle holding the pixel is enough, hence the |=.
            for (const Rect& r : c.painted) inside |= r.contains(x, y);
            expected += inside ? '#' : '.';
            const std::uint8_t* p = surface.pixel(x, y);
            if (!inside) {
                // Compares with the marker byte, not just with Ink, so a write in any other colour
                // outside the rectangles is caught too.
                for (int i = 0; i < 4; ++i) ASSERT_EQ(p[i], Untouched) << "pixel " << x << "," << y;
            }
        }
        expected += '\n';
    }
    // Comparing whole pictures lets a failure print both shapes instead of one message per pixel.
    EXPECT_EQ(Picture(surface), expected);
    EXPECT_TRUE(surface.guardsIntact());
}

// Each row runs twice. The test names are built from the rows' name fields, which must therefore
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Canvas, PrimitiveClipping, testing::Combine(testing::ValuesIn(Cases), testing::Bool()),
                         NameAndOrientation());

TEST(DrawInvalid, StripesStartDarkOnTheCellsTopRow) {
    for (bool bottomUp : {false, true}) {
        // Tops above the canvas show that the stripes count from the cell's own top row, not from
        // the first visible one.
        for (int top : {0, -1, -5}) {
            Surface s(bottomUp);
            // The tallest cell starts at -5, so that its top plus INT_MAX still fits in an int.
            DrawInvalid(s.canvas(), 2, top, 16, top == -5 ? INT_MAX : 16);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint8_t* p = s.pixel(x, y);
                    // The cell covers columns 2 to 17. With 10 rows and these tops, y - top gets
                    // no further than 14, so both heights reach the bottom of the canvas and share
                    // one expectation.
                    if (x < 2 || x >= 18 || y - top >= 16) {
                        EXPECT_EQ(p[0], Untouched) << x << "," << y;
                        continue;
                    }
                    // With top -1, canvas row 0 is the cell's second row and so the lighter 128.
                    const std::uint8_t grey = (y - top) % 2 == 0 ? 64 : 128;
                    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{grey, grey, grey, 255}))
                        << "top " << top << " pixel " << x << "," << y;
                }
            EXPECT_TRUE(s.guardsIntact());
        }
    }
}

// Cells whose far edge stops just short of the canvas or does not fit in an int.
TEST(DrawInvalid, HugeCellsOffTheCanvasDrawNothing) {
    Surface s(false);
    // INT_MIN + INT_MAX is -1, so this cell ends above row 0.
    DrawInvalid(s.canvas(), 0, INT_MIN, W, INT_MAX);
    // This one ends at 0, which is excluded, so row 0 still gets nothing.
    DrawInvalid(s.canvas(), 0, -INT_MAX, W, INT_MAX);
    // Here x + width is beyond the range of int; a sum that wrapped round to a negative edge must
    // not lead to drawing.
    DrawInvalid(s.canvas(), INT_MAX, 0, INT_MAX, INT_MAX);
    DrawInvalid(s.canvas(), 0, H, W, INT_MAX);
    // The first byte is enough: stripes write 64 or 128 there, never the marker 0xAB.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(s.pixel(x, y)[0], Untouched);
}

TEST(Primitives, EveryColourIsWrittenBlueGreenRedOpaque) {
    const std::array<std::uint8_t, 3> colours[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {240, 240, 240}, {12, 34, 56}};
    for (const auto& [r, g, b] : colours) {
        // A fresh surface for each colour, so no pixel of the previous one can satisfy the check.
        Surface s(false);
        FillRect(s.canvas(), r, g, b, 0, 0, 2, 1);
        DrawHLine(s.canvas(), r, g, b, 0, 1, 2);
        DrawVLine(s.canvas(), r, g, b, 0, 2, 1);
        DrawFrame(s.canvas(), r, g, b, 0, 3, 1, 1);
        // The client area is cut to one pixel so that clearing leaves rows 1 to 3 as the line and
        // frame calls painted them.
        ClearCanvas(WithClient(s.canvas(), 1, 1), r, g, b);
        for (int y = 0; y < 4; ++y) {
            const std::uint8_t* p = s.pixel(0, y);
            // Memory order is blue, green, red, then 255: the colour 12, 34, 56 is stored as 56,
            // 34, 12, 255. Black is a real write as well, with its fourth byte set to 255.
            EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{b, g, r, 255})) << "row " << y;
        }
    }
}

// Every primitive once, over the window's client area and beyond.
void DrawEverything(const CanvasSurface& c) {
    // One plain cell and one striped cell, so that DrawCellRow meets both kinds.
    const CellPaint paints[2] = {{PixelOf(1, 2, 3), PixelOf(1, 2, 3)}, {PixelOf(64, 64, 64), PixelOf(128, 128, 128)}};
    ClearCanvas(c, 1, 2, 3);
    DrawHLine(c, 1, 2, 3, 0, 0, 10);
    DrawVLine(c, 1, 2, 3, 0, 0, 10);
    FillRect(c, 1, 2, 3, 0, 0, 10, 10);
    DrawFrame(c, 1, 2, 3, 0, 0, 10, 10);
    DrawFrames(c, 1, 2, 3, 0, 0, 10, 10, 3);
    DrawInvalid(c, 0, 0, 16, 16);
    DrawCellRow(c, 0, 0, 16, 16, paints, 2);
}

// A screen of no pixels under a client area of the window's size: the
// client area never stands in for the screen's size.
TEST(Primitives, CanvasWithoutPixelsIsNeverWritten) {
    for (bool bottomUp : {false, true}) {
        // With no pixels the buffer is just its two guards, 512 bytes, and the canvas pointer
        // stands between them: a write at the canvas start changes the second guard.
        GuardedSurface none(0, 0, bottomUp);
        DrawEverything(WithClient(none.canvas(), 953, 657));
        EXPECT_TRUE(none.guardsIntact()) << (bottomUp ? "bottom-up" : "top-down");
    }
}

// A screen whose pixel memory could not be had: the size is known, the
// memory is not, and nothing may be written through the missing pointer.
TEST(Primitives, CanvasWithoutMemoryIsSkipped) {
    // CanvasBits is left as it is after construction; the sizes and the stride are filled in, so
    // that the pointer is the only thing lacking.
    CanvasSurface missing;
    missing.ScreenW = missing.ClientW = 953;
    missing.ScreenH = missing.ClientH = 657;
    missing.CanvasStride = 4 * 953;
    // The drawing runs in a child process, so a crash there fails this test without ending the
    // whole program. The explicit exit is needed because a death test also fails if its statement
    // simply returns. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            DrawEverything(missing);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
