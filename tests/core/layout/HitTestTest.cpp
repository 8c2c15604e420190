/*
 * Pins down how pixel positions become file addresses, palette indices, channel levels and bit
 * numbers, and how far the file browser scrolls. Most tests run a table of positions through a
 * pure function, with rows just inside and just outside each edge. Negative coordinates get
 * special attention, because division toward zero and division toward minus infinity part ways
 * there. The level tests also go the other way, from a word to its frame and back through
 * LevelUnder.
 */
#include "core/layout/HitTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "core/layout/Geometry.h"

namespace {

constexpr std::nullopt_t None = std::nullopt;

// A page of data at offset 640 (row 10) of a 4096-byte file.
struct BrowserCase {
    const char* name;
    int x, y;
    std::optional<std::int32_t> press, hover;
};

TEST(BrowserAddress, PressAndHoverRoundRowsTheirOwnWay) {
    const std::int32_t top = 640;
    const std::size_t size = 4096;
    // A cell is 16 pixels square and holds one two-byte word, with 32 cells or 64 bytes to a row.
    // Pixel (16, 0) is therefore 640 + 2 = 642 and pixel (0, 16) is 640 + 64 = 704. At y = -17 the
    // press divides to row -1 and gives 576, while the hover takes row -2 and gives 512.
    const BrowserCase cases[] = {
        {"top-left cell", 0, 0, 640, 640},
        {"last pixel of the first cell", 15, 15, 640, 640},
        {"second column", 16, 0, 642, 642},
        {"second row", 0, 16, 704, 704},
        {"last cell of the page", 511, 511, 640 + 64 * 31 + 62, 640 + 64 * 31 + 62},
        {"columns past the grid run on into the next row", 512 + 4, 0, 704, 704},
        {"just below the grid", 8, 512, 640 + 64 * 32, 640 + 64 * 32},
        {"one pixel above: press toward zero, hover toward minus infinity", 8, -1, 640, 576},
        {"sixteen pixels above: a whole row either way", 8, -16, 576, 576},
        {"seventeen pixels above", 8, -17, 576, 512},
        {"left of the grid: the press takes column 0, hover names no cell", -1, 8, 640, None},
        {"far left: the press runs back into the row above", -40, 8, 636, None},
        {"the file's last word", 31 * 16 + 8, 53 * 16 + 8, 4094, 4094},
        {"the cell after it", 8, 54 * 16 + 8, None, None},
    };
    for (const BrowserCase& c : cases) {
        EXPECT_EQ(BrowserPressAddress(top, c.x, c.y, size), c.press) << c.name;
        EXPECT_EQ(BrowserHoverAddress(top, c.x, c.y, size), c.hover) << c.name;
    }
}

// An address counts only from 0 up to size - 1: column 5 gives address 10, which a 10-byte file no
// longer has. With y at INT_MAX the row offset alone is about 8.6 billion, so the sum needs more
// than 32 bits before it is compared with the size.
TEST(BrowserAddress, NothingOutsideTheData) {
    const struct {
        const char* name;
        std::int32_t top;
        int x, y;
        std::size_t size;
    } cases[] = {
        {"no data", 0, 0, 0, 0},
        {"at the size", 0, 16 * 5, 0, 10},
        {"past the size", 0, 0, 16, 10},
        {"above offset 0", 0, 0, -1 - 16, 4096},
        {"a huge offset does not wrap", 0, INT_MAX, INT_MAX, 4096},
        {"a huge negative offset does not wrap", 0, INT_MIN, INT_MIN, 4096},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserPressAddress(c.top, c.x, c.y, c.size), None) << c.name;
        EXPECT_EQ(BrowserHoverAddress(c.top, c.x, c.y, c.size), None) << c.name;
    }
    // The last byte of an odd-sized file starts no whole word but is still a cell.
    EXPECT_EQ(BrowserPressAddress(0, 16 * 4, 0, 9), 8);
    EXPECT_EQ(BrowserHoverAddress(0, 16 * 4, 0, 9), 8);
}

// Swatches are 25 by 40 pixels, sixteen to a row, so (399, 159) is 3 * 16 + 15 = 63. The sum is
// what gets checked against the length, not the column, which is why x = 400 lands on index 16.
TEST(SwatchUnder, IndexInsideThePalette) {
    const struct {
        const char* name;
        int x, y;
        std::int32_t length;
        std::optional<std::int32_t> index;
    } cases[] = {
        {"first swatch", 0, 0, 64, 0},
        {"last pixel of the first swatch", 24, 39, 64, 0},
        {"second swatch", 25, 0, 64, 1},
        {"second row", 0, 40, 64, 16},
        {"last swatch", 399, 159, 64, 63},
        {"columns past 15 run on into the next row", 400, 0, 64, 16},
        {"below the last row", 0, 160, 64, None},
        {"past the palette's length", 25 * 5, 0, 5, None},
        {"the palette's last colour", 25 * 4, 0, 5, 4},
        {"small negatives round toward zero", -24, -39, 64, 0},
        {"a row above", 0, -40, 64, None},
        {"no palette", 0, 0, 0, None},
    };
    for (const auto& c : cases) EXPECT_EQ(SwatchUnder(c.x, c.y, c.length), c.index) << c.name;
}

// Squares are 30 pixels wide and high. Row 0 is red, row 1 green and any other row blue, even one
// above the grid. The level is not clamped: x = 240 gives 8, one more than the highest level a
// word can hold, so a caller has to allow for it.
TEST(LevelUnder, RowGivesTheChannelColumnTheLevel) {
    const struct {
        const char* name;
        int x, y;
        int channel, level;
    } cases[] = {
        {"red level 0", 0, 0, 0, 0},
        {"red level 7", 239, 29, 0, 7},
        {"green level 3", 90, 30, 1, 3},
        {"blue level 7", 210, 89, 2, 7},
        {"below the rows is blue", 0, 95, 2, 0},
        {"just above rounds to red", -5, -29, 0, 0},
        {"a row above is blue", 0, -30, 2, 0},
        {"past the last column", 240, 0, 0, 8},
    };
    for (const auto& c : cases) {
        const LevelPress press = LevelUnder(c.x, c.y);
        EXPECT_EQ(press.channel, c.channel) << c.name;
        EXPECT_EQ(press.level, c.level) << c.name;
    }
}

// Each row's frame sits on the word's level in that row and has the row's
// colour; a press inside the frame gives the same channel and level back.
TEST(LevelFrameOf, FramesTheLevelOfEachRow) {
    const struct {
        const char* name;
        std::uint16_t word;
        int channel;
        LevelFrame frame;
    } cases[] = {
        {"black, red row", 0x0000, 0, {255, 255, 0, 0, 0}},
        {"black, green row", 0x0000, 1, {255, 128, 0, 0, LevelSquare}},
        {"black, blue row", 0x0000, 2, {255, 255, 128, 0, 2 * LevelSquare}},
        {"red level 7", 0x000E, 0, {255, 255, 0, 7 * LevelSquare, 0}},
        {"green level 5 of $0A2", 0x00A2, 1, {255, 128, 0, 5 * LevelSquare, LevelSquare}},
        {"blue level 6 of $C40", 0x0C40, 2, {255, 255, 128, 6 * LevelSquare, 2 * LevelSquare}},
        {"spare bits do not move it", 0xF111, 0, {255, 255, 0, 0, 0}},
        {"any other channel is blue", 0x0E00, 5, {255, 255, 128, 7 * LevelSquare, 2 * LevelSquare}},
    };
    // A level is a channel's hex digit halved: the A in 0x00A2 is 10, which gives green level 5
    // and puts the frame five squares along.
    for (const auto& c : cases) {
        const LevelFrame f = LevelFrameOf(c.word, c.channel);
        EXPECT_EQ(f, c.frame) << c.name;
        // Half a square is added to aim at the middle of the frame, clear of its edges.
        const LevelPress press = LevelUnder(f.x + LevelSquare / 2, f.y + LevelSquare / 2);
        // A channel above 2 is framed as blue, so the press reports 2 for it.
        EXPECT_EQ(press.channel, c.channel > 2 ? 2 : c.channel) << c.name;
        EXPECT_EQ(press.level, LevelOf(c.word, press.channel)) << c.name;
    }
}

TEST(BrowserScrollMaximum, WholeRowsPastTheFirstPage) {
    const struct {
        std::int32_t fileWords;
        std::optional<std::int32_t> maximum;
    } cases[] = {
        {0, None},
        {CellsPerPage, None},
        {CellsPerPage + 1, 0},
        {CellsPerPage + CellsPerRow - 1, 0},
        {CellsPerPage + CellsPerRow, 1},
        {CellsPerPage + 3 * CellsPerRow + 5, 3},
        {INT32_MAX, INT32_MAX / CellsPerRow - CellRows},
    };
    // A part row left over does not count: three rows and five words past the page give 3. One
    // word too many already gives 0 rather than no maximum, so the two results must be kept apart.
    for (const auto& c : cases) EXPECT_EQ(BrowserScrollMaximum(c.fileWords), c.maximum) << c.fileWords << " words";
}

// The bit is 15 less the cell number, and the cell number is x divided toward zero. That is why
// positions less than one cell left of the edge still give bit 15.
TEST(BitUnder, SixteenCellsFromBit15Down) {
    const struct {
        int x;
        std::optional<int> bit;
    } cases[] = {
        {0, 15},
        {BitCellWidth - 1, 15},
        {BitCellWidth, 14},
        {BitCellWidth * 15, 0},
        {BitCellWidth * 16 - 1, 0},
        {BitCellWidth * 16, None},
        {184, None},
        {-BitCellWidth + 1, 15},
        {-BitCellWidth, None},
    };
    for (const auto& c : cases) EXPECT_EQ(BitUnder(c.x), c.bit) << "x = " << c.x;
}

}  // namespace
