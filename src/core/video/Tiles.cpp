/*
 * Unpacks four-bit tiles into colour indices and lays them out as a sheet. DrawTileSheet has
 * SheetSizeOf settle and check the dimensions before it allocates the picture, then gathers each
 * pixel row across all columns with DecodeTileRow and passes it to PutScaledRow, so enlarging is
 * done once a row and not once a tile.
 */
#include "core/video/Tiles.h"

#include <algorithm>
#include <cstring>
#include <string>

void DecodeTileRow(const std::uint8_t* row, bool mirrored, std::uint8_t out[TileSide]) {
    for (int i = 0; i < TileRowBytes; ++i) {
        const std::uint8_t left = row[i] >> 4, right = row[i] & 0xF;
        if (mirrored) {
            // Bytes and nybbles both reverse: byte 0 fills out[7] and out[6], byte 3 fills out[1]
            // and out[0].
            out[7 - 2 * i] = left;
            out[6 - 2 * i] = right;
        } else {
            out[2 * i] = left;
            out[2 * i + 1] = right;
        }
    }
}

namespace {

// One pixel row of the sheet at scale 1 becomes `scale` rows of scaled pixels.
void PutScaledRow(Picture& sheet, int y, const std::uint8_t* pixels, int count, int scale) {
    std::uint8_t* out = sheet.Row(y * scale);
    if (scale == 1) {
        std::memcpy(out, pixels, std::size_t(count));
        return;
    }
    for (int x = 0; x < count; ++x) std::memset(out + std::size_t(x) * std::size_t(scale), pixels[x], std::size_t(scale));
    // Whole sheet rows are copied, so count times scale must equal the sheet's width.
    for (int copy = 1; copy < scale; ++copy) std::memcpy(sheet.Row(y * scale + copy), out, std::size_t(sheet.width));
}

}  // namespace

SheetSize SheetSizeOf(std::int64_t tiles, SheetLayout layout) {
    if (tiles < 1) throw PictureError("no whole tile: a tile is 32 bytes");
    if (layout.columns < 1 || layout.scale < 1) throw PictureError("columns and scale start at 1");
    const std::int64_t columns = std::min<std::int64_t>(layout.columns, tiles);
    // Rounds up, so a short last row counts: 20 tiles in 16 columns give 35 / 16 = 2 rows.
    const std::int64_t rows = (tiles + columns - 1) / columns;
    // Each factor is below 2^31, so no product overflows 64 bits.
    const std::int64_t width = columns * TileSide * layout.scale, height = rows * TileSide * layout.scale;
    // The side tests come first, so the product is formed only from sides of at most a million,
    // and the casts to int below lose nothing.
    if (width > MaxSheetSide || height > MaxSheetSide || width * height > MaxSheetPixels)
        throw PictureError("the sheet would be " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; at most " + std::to_string(MaxSheetSide) + " a side and " +
                           std::to_string(MaxSheetPixels) + " in all are drawn");
    return {int(columns), int(rows), int(width), int(height)};
}

Picture DrawTileSheet(std::span<const std::uint8_t> bytes, SheetLayout layout) {
    const std::int64_t tiles = std::int64_t(bytes.size() / TileBytes);
    const SheetSize size = SheetSizeOf(tiles, layout);
    Picture sheet{size.width, size.height};
    const int unscaledWidth = size.columns * TileSide;
    std::vector<std::uint8_t> line(std::size_t(unscaledWidth), 0);
    for (std::int64_t tileRow = 0; tileRow < size.rows; ++tileRow) {
        const std::int64_t first = tileRow * size.columns;
        const std::int64_t count = std::min<std::int64_t>(size.columns, tiles - first);
        // The buffer still holds the tile row above. With 20 tiles in 16 columns the last row
        // decodes only 4, and without the clearing pixels 32 to 127 would repeat old tiles.
        if (count < size.columns) std::fill(line.begin(), line.end(), 0);
        for (int y = 0; y < TileSide; ++y) {
            for (std::int64_t t = 0; t < count; ++t)
                DecodeTileRow(bytes.data() + (first + t) * TileBytes + y * TileRowBytes, false,
                              line.data() + t * TileSide);
            PutScaledRow(sheet, int(tileRow) * TileSide + y, line.data(), unscaledWidth, layout.scale);
        }
    }
    return sheet;
}

std::vector<RGB> GreyRamp() {
    std::vector<RGB> ramp;
    // Steps of 17 spread 16 greys over the whole byte, as 17 * 15 = 255.
    for (int i = 0; i < 16; ++i) ramp.push_back({std::uint8_t(17 * i), std::uint8_t(17 * i), std::uint8_t(17 * i)});
    return ramp;
}
