// Sprites on made video memories: placement, cells and flips against a
// model, link order, the per-line limits and masking, hostile links.
#include "core/video/Sprites.h"

#include <gtest/gtest.h>

#include "VideoScene.h"
#include "support/Printing.h"

namespace {

using namespace video_test;
using rows::PrintTo;

// The sprite layer of the whole screen, line by line.
std::vector<std::array<std::uint8_t, MaxScreenWidth>> SpriteLayer(const Scene& s) {
    const VideoMode mode = s.Mode();
    SpriteLines lines(s.m, mode);
    std::vector<std::array<std::uint8_t, MaxScreenWidth>> layer(std::size_t(mode.Height()));
    for (int y = 0; y < mode.Height(); ++y) lines.Draw(y, layer[std::size_t(y)]);
    return layer;
}

// A tile whose every pixel says where it is: colour 1 + (row + column) % 15.
void NumberedTiles(Scene& s, int first, int count) {
    for (int t = first; t < first + count; ++t) {
        std::array<std::uint32_t, 8> rows{};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) rows[std::size_t(r)] = rows[std::size_t(r)] << 4 | std::uint32_t(1 + (t * 3 + r + c) % 15);
        s.Tile(t, rows);
    }
}

struct ShapeCase {
    const char* name;
    int width, height;  // cells
    std::uint16_t flags;
};

class SpriteShapes : public testing::TestWithParam<ShapeCase> {};

// Each pixel of a sprite, by the model: cells run down the columns, and a
// flip mirrors the whole sprite.
TEST_P(SpriteShapes, EveryPixelWhereTheModelPutsIt) {
    const ShapeCase& c = GetParam();
    Scene s;
    NumberedTiles(s, 10, 16);
    const int x0 = 128 + 37, y0 = 128 + 21;
    s.Sprite(0, x0, y0, c.width, c.height, std::uint16_t(10 | c.flags | Line(2)), 0);
    const auto layer = SpriteLayer(s);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) {
            int u = x - (x0 - 128), v = y - (y0 - 128);
            std::uint8_t expected = 0;
            if (u >= 0 && u < 8 * c.width && v >= 0 && v < 8 * c.height) {
                if (c.flags & FlipH) u = 8 * c.width - 1 - u;
                if (c.flags & FlipV) v = 8 * c.height - 1 - v;
                const int tile = 10 + (u / 8) * c.height + v / 8;
                expected = std::uint8_t(0x20 | (1 + (tile * 3 + v % 8 + u % 8) % 15));
            }
            ASSERT_EQ(layer[std::size_t(y)][std::size_t(x)], expected) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SpriteShapes,
                         testing::Values(ShapeCase{"OneCell", 1, 1, 0}, ShapeCase{"ThreeByTwo", 3, 2, 0},
                                         ShapeCase{"FourByFourFlippedH", 4, 4, FlipH},
                                         ShapeCase{"TwoByThreeFlippedV", 2, 3, FlipV},
                                         ShapeCase{"ThreeByFourFlippedBoth", 3, 4, FlipH | FlipV}),
                         rows::ByName());

TEST(Sprites, EarlierInLinkOrderInFrontWhateverTheIndexOrPriority) {
    Scene s;
    s.Solid(1, 1);
    s.Solid(2, 2);
    s.Sprite(0, 128, 128, 1, 1, 1, 5);            // first in the list, low priority
    s.Sprite(5, 132, 128, 1, 1, 2 | High, 3);     // overlaps its right half
    s.Sprite(3, 128 + 300, 128, 1, 1, 2, 0);      // last
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(layer[0][4], 1);
    EXPECT_EQ(layer[0][8], LayerPriority | 2);
    EXPECT_EQ(layer[0][300], 2);
}

TEST(Sprites, TransparentPixelsLetLaterSpritesThrough) {
    Scene s;
    s.Tile(1, {0x10000000, 0, 0, 0, 0, 0, 0, 0});
    s.Solid(2, 2);
    s.Sprite(0, 128, 128, 1, 1, 1, 1);
    s.Sprite(1, 128, 128, 1, 1, 2, 0);
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(layer[0][0], 1);
    EXPECT_EQ(layer[0][1], 2);
}

// Sprite n at x = 8n on lines 0-7, linked in order.
void RowOfSprites(Scene& s, int count, int widthCells, int firstX = 128) {
    s.Solid(1, 1, 4);
    for (int i = 0; i < count; ++i)
        s.Sprite(i, firstX + 8 * widthCells * i, 128, widthCells, 1, 1, i + 1 < count ? i + 1 : 0);
}

int SpritePixels(const std::array<std::uint8_t, MaxScreenWidth>& line) {
    int count = 0;
    for (std::uint8_t p : line) count += (p & LayerColour) != 0;
    return count;
}

TEST(SpriteLimits, TwentySpritesALineIn40CellsSixteenIn32) {
    for (const bool wide : {true, false}) {
        Scene s;
        s.m.registers[12] = wide ? 0x81 : 0;
        RowOfSprites(s, 21, 1, 0x80 - 8);  // the first is off the left edge but counts
        const auto layer = SpriteLayer(s);
        EXPECT_EQ(SpritePixels(layer[0]), 8 * ((wide ? 20 : 16) - 1)) << (wide ? "40 cells" : "32 cells");
        EXPECT_EQ(SpritePixels(layer[8]), 0);
    }
}

// 14 sprites of 3 cells from 24 pixels left of the screen: 42 cells, so
// the last gets one, the first of its three.
TEST(SpriteLimits, FortyCellsALineThenTheRestIsCut) {
    Scene s;
    RowOfSprites(s, 14, 3, 128 - 24);
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(SpritePixels(layer[0]), 12 * 24 + 8);
    EXPECT_EQ(layer[0][288] & LayerColour, 1);
    EXPECT_EQ(layer[0][296] & LayerColour, 0);
}

TEST(SpriteLimits, AFlippedSpriteCutShortKeepsItsRightCell) {
    Scene s;
    RowOfSprites(s, 14, 3, 128 - 24);
    s.Word(SpriteTable + 13 * 8 + 4, 1 | FlipH);
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(layer[0][288] & LayerColour, 0);
    EXPECT_EQ(layer[0][304] & LayerColour, 1);
}

// A sprite at x 0 hides the sprites after it on its lines, once a sprite at
// another x came before it on the line; first on its line it hides nothing.
TEST(SpriteMasking, XZeroHidesLaterSpritesOnlyAfterAnother) {
    Scene s;
    s.Solid(1, 1, 4);
    s.Sprite(0, 128 + 10, 128, 1, 1, 1, 1);         // lines 0-7
    s.Sprite(1, 0, 128 + 4, 1, 1, 1, 2);            // masks lines 4-11
    s.Sprite(2, 128 + 100, 128, 1, 4, 1, 0);        // lines 0-31
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(layer[3][100], 1);
    EXPECT_EQ(layer[4][100], 0);   // after sprite 0 on the line: masked
    EXPECT_EQ(layer[7][100], 0);
    EXPECT_EQ(layer[8][100], 1);   // first on the line: no effect
    EXPECT_EQ(layer[11][100], 1);
}

// A line whose cells ran out leaves the chip ready to mask, so on the next
// line an x 0 sprite hides what follows it even when it comes first.
TEST(SpriteMasking, ALineOutOfCellsCarriesMaskingOver) {
    Scene s;
    RowOfSprites(s, 11, 4);  // lines 0-7, 44 cells: the 11th is not reached
    s.Sprite(10, 128 + 320, 128, 4, 1, 1, 11);
    s.Sprite(11, 0, 128 + 8, 1, 2, 1, 12);          // lines 8-23, first, at x 0
    s.Sprite(12, 128 + 200, 128 + 8, 1, 2, 1, 0);
    const auto layer = SpriteLayer(s);
    EXPECT_EQ(layer[8][200], 0);
    EXPECT_EQ(layer[9][200], 1);  // line 8 had cells to spare
}

TEST(SpriteLinks, LoopsAndLinksPastTheTableEndTheWalk) {
    struct Case {
        const char* name;
        std::uint8_t r12;
        int link;            // sprite 1's link
        bool secondDrawn;    // sprite 2, which comes after it
    };
    for (const Case& c : {Case{"SelfLoop", 0x81, 1, false}, Case{"Past80", 0x81, 80, false},
                          Case{"Past64In32Cells", 0x00, 64, false}, Case{"Ordinary", 0x81, 2, true}}) {
        Scene s;
        s.m.registers[12] = c.r12;
        s.Solid(1, 1);
        s.Sprite(0, 128, 128, 1, 1, 1, 1);
        s.Sprite(1, 128 + 16, 128, 1, 1, 1, c.link);
        s.Sprite(2, 128 + 32, 128, 1, 1, 1, 0);
        s.Sprite(80, 128 + 48, 128, 1, 1, 1, 0);
        s.Sprite(64, 128 + 64, 128, 1, 1, 1, 0);
        const auto layer = SpriteLayer(s);
        EXPECT_EQ(layer[0][16], 1) << c.name;
        EXPECT_EQ(layer[0][32], c.secondDrawn ? 1 : 0) << c.name;
        EXPECT_EQ(layer[0][48], 0) << c.name;
        EXPECT_EQ(layer[0][64], 0) << c.name;
    }
}

// A walk of 80 entries: a chain through sprites 0-78 reaches sprite 79
// as the 80th, in 40-cell mode; in 32-cell mode the table ends at 64.
TEST(SpriteLinks, TheWalkReachesTheTablesLastEntry) {
    for (const bool wide : {true, false}) {
        Scene s;
        s.m.registers[12] = wide ? 0x81 : 0;
        s.Solid(1, 1);
        const int last = wide ? 79 : 63;
        for (int i = 0; i < last; ++i) s.Sprite(i, 0x1F0, 0, 1, 1, 1, i + 1);  // off screen
        s.Sprite(last, 128 + 40, 128, 1, 1, 1, 0);
        EXPECT_EQ(SpriteLayer(s)[0][40], 1) << (wide ? "40 cells" : "32 cells");
    }
}

}  // namespace
