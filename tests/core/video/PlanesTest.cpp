// The planes and the window on made video memories: each register feature
// against a pixel-by-pixel model of the scrolled planes, then the chip's
// edges the model leaves out (the partly shown pair, the window's pairs).
#include "core/video/Planes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "VideoScene.h"
#include "support/Printing.h"

namespace {

using namespace video_test;
using rows::PrintTo;

// The pixel of a plane (0 A, 1 B) at screen x, y, by position alone: the
// screen moved by the scroll values over a plane that repeats.
std::uint8_t ModelPixel(const Scene& s, int plane, int x, int y) {
    const VideoMode mode = s.Mode();
    static constexpr int cellsOf[] = {32, 64, 32, 128};
    const int widthCells = cellsOf[mode.planeWidthCode], heightCells = cellsOf[mode.planeHeightCode];
    static constexpr int lineMasks[] = {0, 7, 0xF8, 0xFF};
    const std::uint32_t entry = mode.hscroll + std::uint32_t(y & lineMasks[mode.hscrollMode]) * 4 + 2 * plane;
    const int hscroll = s.m.Word(entry);
    int vscroll = s.m.vsram[std::size_t(plane)];
    if (mode.columnVscroll) {
        const int pair = (x - (hscroll & 15) + 16) / 16 - 1;  // -1: the partly shown pair
        vscroll = pair < 0 ? (mode.wide ? s.m.vsram[39] : 0) : s.m.vsram[std::size_t(2 * pair + plane)];
    }
    const int px = ((x - hscroll) % (widthCells * 8) + widthCells * 8) % (widthCells * 8);
    const int py = (y + vscroll) % (heightCells * 8);
    const std::uint16_t base = plane == 0 ? mode.planeA : mode.planeB;
    const std::uint16_t name = s.m.Word(base + std::uint32_t(((py / 8) * widthCells + px / 8) * 2));
    const int row = (name & FlipV) ? 7 - py % 8 : py % 8, column = (name & FlipH) ? 7 - px % 8 : px % 8;
    const std::uint8_t byte = s.m.vram[std::size_t((name & 0x7FF) * 32 + row * 4 + column / 2)];
    return std::uint8_t(((name >> 9) & 0x70) | (column % 2 ? byte & 0xF : byte >> 4));
}

struct RegisterCase {
    const char* name;
    std::function<void(Scene&)> set;
};

class PlaneRegisters : public testing::TestWithParam<RegisterCase> {};

TEST_P(PlaneRegisters, EveryPixelOfBothPlanesAsTheModelPlacesIt) {
    Scene s;
    std::mt19937 random(11);
    s.Fill(random);
    s.m.registers[18] = 0;  // no window
    s.m.registers[17] = 0;
    GetParam().set(s);
    const VideoMode mode = s.Mode();
    PlaneLine line;
    for (int y = 0; y < mode.Height(); ++y) {
        DrawPlaneLine(s.m, mode, y, line);
        for (int x = 0; x < mode.Width(); ++x) {
            ASSERT_EQ(line.a[std::size_t(x)], ModelPixel(s, 0, x, y)) << "plane A at " << x << ", " << y;
            ASSERT_EQ(line.b[std::size_t(x)], ModelPixel(s, 1, x, y)) << "plane B at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Features, PlaneRegisters,
    testing::Values(
        RegisterCase{"WholeScreenScroll", [](Scene&) {}},
        RegisterCase{"EveryEightLines", [](Scene& s) { s.m.registers[11] = 2; }},
        RegisterCase{"EveryLine", [](Scene& s) { s.m.registers[11] = 3; }},
        RegisterCase{"FirstEightLinesRepeated", [](Scene& s) { s.m.registers[11] = 1; }},
        RegisterCase{"TwoCellColumns", [](Scene& s) { s.m.registers[11] = 4 | 3; }},
        RegisterCase{"TwoCellColumns32Cells", [](Scene& s) { s.m.registers[11] = 4 | 3, s.m.registers[12] = 0; }},
        RegisterCase{"Planes32x32", [](Scene& s) { s.m.registers[16] = 0x00; }},
        RegisterCase{"Planes32x64", [](Scene& s) { s.m.registers[16] = 0x10; }},
        RegisterCase{"Planes128x32", [](Scene& s) { s.m.registers[16] = 0x03; }},
        RegisterCase{"Planes32x128", [](Scene& s) { s.m.registers[16] = 0x30; }},
        RegisterCase{"Bases0And2000", [](Scene& s) { s.m.registers[2] = 0x00, s.m.registers[4] = 0x01; }},
        RegisterCase{"UnusedBaseBitsIgnored", [](Scene& s) { s.m.registers[2] = 0xF7, s.m.registers[4] = 0xFA; }},
        RegisterCase{"ScrollTableAt0400", [](Scene& s) { s.m.registers[13] = 0xC1, s.m.registers[11] = 3; }},
        RegisterCase{"Tall32Cells", [](Scene& s) { s.m.registers[1] |= 0x08, s.m.registers[12] = 0; }}),
    rows::ByName());

// Plane A's pixel on line 0, from a scene with one tile named at the top left.
struct FlipCase {
    const char* name;
    std::uint16_t flags;
    std::array<std::uint8_t, 8> row0, row7;
};

class TileFlips : public testing::TestWithParam<FlipCase> {};

TEST_P(TileFlips, RowsAndColumnsMirrored) {
    Scene s;
    s.Tile(1, {0x12345678, 0, 0, 0, 0, 0, 0, 0x9ABCDEF1});
    s.Name(PlaneA, 64, 0, 0, std::uint16_t(1 | GetParam().flags));
    PlaneLine line;
    for (const int y : {0, 7}) {
        DrawPlaneLine(s.m, s.Mode(), y, line);
        const auto& expected = y == 0 ? GetParam().row0 : GetParam().row7;
        for (int x = 0; x < 8; ++x) EXPECT_EQ(line.a[std::size_t(x)] & LayerColour, expected[std::size_t(x)]) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flips, TileFlips,
    testing::Values(FlipCase{"None", 0, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 1}},
                    FlipCase{"Horizontal", FlipH, {8, 7, 6, 5, 4, 3, 2, 1}, {1, 15, 14, 13, 12, 11, 10, 9}},
                    FlipCase{"Vertical", FlipV, {9, 10, 11, 12, 13, 14, 15, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
                    FlipCase{"Both", FlipH | FlipV, {1, 15, 14, 13, 12, 11, 10, 9}, {8, 7, 6, 5, 4, 3, 2, 1}}),
    rows::ByName());

TEST(PlaneLine, PaletteLineAndPriorityTravelWithThePixel) {
    Scene s;
    s.Solid(1, 5);
    s.Name(PlaneB, 64, 1, 0, std::uint16_t(1 | High | Line(3)));
    PlaneLine line;
    DrawPlaneLine(s.m, s.Mode(), 0, line);
    EXPECT_EQ(line.b[8], LayerPriority | 0x30 | 5);
    EXPECT_EQ(line.b[7], 0);
}

// The pair partly shown at the left under a fine scroll has no vertical
// scroll of its own in two-cell mode: 40 cells keep the last one fetched
// (plane B's last column), 32 cells use 0.
TEST(PlaneLine, ThePartlyShownPairsVerticalScroll) {
    for (const bool wide : {true, false}) {
        Scene s;
        s.m.registers[11] = 4;
        s.m.registers[12] = wide ? 0x81 : 0;
        s.Word(HScroll, 4);  // plane A 4 pixels right: pixels 0-3 come from the pair before
        s.Solid(1, 1);
        s.Solid(2, 2);
        s.Name(PlaneA, 64, 63, 0, 1);  // row 0: shown unless scrolled down
        s.Name(PlaneA, 64, 63, 1, 2);  // row 1: shown with a scroll of 8
        s.m.vsram[39] = 8;
        PlaneLine line;
        DrawPlaneLine(s.m, s.Mode(), 0, line);
        EXPECT_EQ(line.a[0] & LayerColour, wide ? 2 : 1) << (wide ? "40 cells" : "32 cells");
    }
}

struct WindowCase {
    const char* name;
    std::uint8_t r17, r18;
    std::vector<std::pair<int, int>> inside, outside;  // x, y
};

class WindowPlacement : public testing::TestWithParam<WindowCase> {};

// The window's name table holds colour 2 everywhere, plane A colour 1.
TEST_P(WindowPlacement, CoversPlaneAWhereItsEdgesSay) {
    Scene s;
    s.Solid(1, 1);
    s.Solid(2, 2);
    for (int i = 0; i < 64 * 32; ++i) s.Word(Window + std::uint32_t(2 * i), 2);
    for (int i = 0; i < 64 * 32; ++i) s.Word(PlaneA + std::uint32_t(2 * i), 1);
    s.m.registers[17] = GetParam().r17;
    s.m.registers[18] = GetParam().r18;
    PlaneLine line;
    for (const auto& [points, colour] : {std::pair{GetParam().inside, 2}, std::pair{GetParam().outside, 1}})
        for (const auto& [x, y] : points) {
            DrawPlaneLine(s.m, s.Mode(), y, line);
            EXPECT_EQ(line.a[std::size_t(x)] & LayerColour, colour) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WindowPlacement,
    testing::Values(WindowCase{"None", 0, 0, {}, {{0, 0}, {319, 223}}},
                    WindowCase{"LeftFourCells", 0x02, 0, {{0, 100}, {31, 100}}, {{32, 100}, {319, 100}}},
                    WindowCase{"RightOfCell8", 0x84, 0, {{64, 5}, {319, 5}}, {{0, 5}, {63, 5}}},
                    WindowCase{"Top3Rows", 0, 0x03, {{0, 0}, {319, 23}}, {{0, 24}, {319, 223}}},
                    WindowCase{"BelowLine160", 0, 0x94, {{100, 160}, {100, 223}}, {{100, 159}, {100, 0}}},
                    WindowCase{"RightAll", 0x80, 0, {{0, 0}, {319, 223}}, {}}),
    rows::ByName());

// In 40-cell mode the window's table lies on a 4 KiB boundary (register 3
// bit 1 ignored), in 32-cell mode on 2 KiB.
TEST(WindowBase, LowBitIgnoredIn40CellMode) {
    for (const bool wide : {true, false}) {
        Scene s;
        s.m.registers[12] = wide ? 0x81 : 0;
        s.m.registers[3] = 0x3E;  // $F800
        s.m.registers[18] = 0x1F;  // the whole screen
        s.Solid(1, 1);
        s.Solid(2, 2);
        s.Word(0xF000, 1);
        s.Word(0xF800, 2);
        PlaneLine line;
        DrawPlaneLine(s.m, s.Mode(), 0, line);
        EXPECT_EQ(line.a[0] & LayerColour, wide ? 1 : 2) << (wide ? "40 cells" : "32 cells");
    }
}

// A plane A pair just right of a left window starts with the window's
// pixels under a fine scroll: the fine scroll takes them from the pair
// fetched before, which was the window's.
TEST(WindowBase, PairRightOfTheWindowStartsWithWindowPixels) {
    Scene s;
    s.Solid(1, 1);
    s.Solid(2, 2);
    for (int i = 0; i < 64 * 32; ++i) s.Word(Window + std::uint32_t(2 * i), 2);
    for (int i = 0; i < 64 * 32; ++i) s.Word(PlaneA + std::uint32_t(2 * i), 1);
    s.m.registers[17] = 0x01;  // cells 0-1
    s.Word(HScroll, 3);
    PlaneLine line;
    DrawPlaneLine(s.m, s.Mode(), 0, line);
    EXPECT_EQ(line.a[15] & LayerColour, 2);
    EXPECT_EQ(line.a[16 + 2] & LayerColour, 2);
    EXPECT_EQ(line.a[16 + 3] & LayerColour, 1);
}

}  // namespace
