#pragma once
// The console's 8x8 tiles, four bits a pixel: 32 bytes a tile, four a row,
// the high nybble of each byte the left one of its two pixels.
#include <cstdint>
#include <span>

#include <vector>

#include "core/colour/ColourWord.h"
#include "core/video/Picture.h"

constexpr int TileSide = 8;
constexpr int TileBytes = 32;
constexpr int TileRowBytes = 4;

// The eight colour indices (0-15) of a tile row, left to right: `row` is the
// row's four bytes; mirrored is the row as a horizontally flipped tile shows it.
void DecodeTileRow(const std::uint8_t* row, bool mirrored, std::uint8_t out[TileSide]);

// The largest sheet drawn: a side beyond a million pixels is more than PNG
// readers take by default, and the pixel count bounds the memory it needs.
constexpr std::int64_t MaxSheetSide = 1000000;
constexpr std::int64_t MaxSheetPixels = std::int64_t(1) << 28;

struct SheetLayout {
    int columns = 16;  // tiles a row (fewer when there are fewer tiles)
    int scale = 1;     // each pixel drawn as a scale x scale square
};

struct SheetSize {
    int columns, rows, width, height;
};
// The sheet `tiles` tiles make, known before any is read. Throws PictureError
// for no tile, a column count or scale below 1, or a sheet larger than
// MaxSheetSide a side or MaxSheetPixels.
SheetSize SheetSizeOf(std::int64_t tiles, SheetLayout layout);

// The whole tiles in `bytes` side by side, `columns` a row, left to right
// and top to bottom; the cells after the last tile of a short last row are
// colour 0. Throws PictureError as SheetSizeOf does.
Picture DrawTileSheet(std::span<const std::uint8_t> bytes, SheetLayout layout);

// Sixteen greys from black to white, for tiles drawn without a palette.
std::vector<RGB> GreyRamp();
