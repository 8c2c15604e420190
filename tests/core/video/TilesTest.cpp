// The tile decoder and the tile sheet, against a reading of the tiles word
// by word (four pixels a big-endian word, the leftmost in the top bits).
#include "core/video/Tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/Printing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DecodeTileRow, HighNybbleFirstAndMirrored) {
    // All eight nybbles differ, so the mirrored result shows that pixels turn round within each
    // byte as well as the bytes within the row; swapping bytes alone would start 7, 8.
    const std::uint8_t row[4] = {0x12, 0x34, 0x56, 0x78};
    std::uint8_t out[8];
    DecodeTileRow(row, false, out);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    DecodeTileRow(row, true, out);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
}

// The pixel of a sheet, read from the tiles word by word.
std::uint8_t ReferencePixel(const Bytes& tiles, int columns, int scale, int x, int y) {
    const int cellX = x / scale / 8, cellY = y / scale / 8;
    const std::size_t tile = std::size_t(cellY * columns + cellX);
    // The division drops a part tile at the end, and cells past the last whole tile read as colour
    // 0.
    if (tile >= tiles.size() / 32) return 0;
    const int px = x / scale % 8, py = y / scale % 8;
    // A row is two words and a word four pixels. For px 5, py 1 the offset is 1 * 4 + 5 / 4 * 2 =
    // 6, and the shift below is 12 - 4 * 1 = 8, which picks the second nybble from the top.
    const std::size_t at = tile * 32 + std::size_t(py * 4 + px / 4 * 2);
    const unsigned word = unsigned(tiles[at]) << 8 | tiles[at + 1];
    return std::uint8_t(word >> (12 - 4 * (px % 4)) & 0xF);
}

struct SheetCase {
    const char* name;
    std::size_t bytes;
    int columns, scale;
    int width, height;
};

class TileSheet : public testing::TestWithParam<SheetCase> {};

TEST_P(TileSheet, EqualsTheWordByWordReading) {
    const SheetCase& c = GetParam();
    std::mt19937 random(7);
    Bytes tiles(c.bytes);
    for (auto& b : tiles) b = std::uint8_t(random());
    const Picture sheet = DrawTileSheet(tiles, {c.columns, c.scale});
    ASSERT_EQ(sheet.width, c.width);
    ASSERT_EQ(sheet.height, c.height);
    // A sheet is no wider than its tiles, so the reference gets the smaller of the asked columns
    // and the whole tiles: 64 columns over 37 tiles are read as 37.
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            ASSERT_EQ(sheet.Row(y)[x], ReferencePixel(tiles, std::min(c.columns, int(c.bytes / 32)), c.scale, x, y))
                << "at " << x << ", " << y;
}

// Sizes are cells * 8 * scale with the rows rounded up. For 37 tiles in 5 columns that is 8 rows,
// 64 pixels, the last with two tiles and three empty cells; at 8 columns and scale 3 it is 192 by
// 5 * 24 = 120.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TileSheet,
    testing::Values(SheetCase{"OneRowOf16", 16 * 32, 16, 1, 128, 8},
                    SheetCase{"ShortLastRowIsColourZero", 37 * 32, 5, 1, 40, 64},
                    SheetCase{"PartTileAtTheEndLeftOut", 37 * 32 + 31, 16, 1, 128, 24},
                    SheetCase{"Scaled3", 37 * 32, 8, 3, 192, 120},
                    SheetCase{"FewerTilesThanColumns", 37 * 32, 64, 2, 37 * 16, 16}),
    rows::ByName());

TEST(TileSheet, RefusesNothingToDrawAndSheetsTooLarge) {
    EXPECT_THROW(DrawTileSheet(Bytes(31), {}), PictureError);
    EXPECT_THROW(DrawTileSheet(Bytes(32), {16, 0}), PictureError);
    EXPECT_THROW(DrawTileSheet(Bytes(32), {0, 1}), PictureError);
    EXPECT_THROW(DrawTileSheet(Bytes(32), {1, 125001}), PictureError);      // 1,000,008 pixels wide
    EXPECT_THROW(DrawTileSheet(Bytes(32 * 4096), {1, 32}), PictureError);  // 1,048,576 tall
    // Each side here is far shorter than the sides refused above, so this case turns on the pixel
    // count: 4096 tiles in 64 columns make a square of 64 * 8 * 33 a side.
    EXPECT_THROW(DrawTileSheet(Bytes(32 * 4096), {64, 33}), PictureError); // 16896 x 16896, over 2^28 pixels
}

}  // namespace
