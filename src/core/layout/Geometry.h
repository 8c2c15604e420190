#pragma once
// Where the views draw and what they draw with: the sizes of the browser's
// cells, the palette's swatches, the level picker's squares and the bit
// display's characters, and the colours every view shares. The areas' own
// rectangles are in the window's component table.
#include <cstdint>
#include <optional>

#include "core/colour/ColourWord.h"

// The browser: one cell per word, a page of 32 rows of 32 cells.
constexpr std::int32_t CellSize = 16;
constexpr std::int32_t CellsPerRow = 32;
constexpr std::int32_t CellRows = 32;
constexpr std::int32_t CellsPerPage = CellsPerRow * CellRows;
constexpr std::int32_t RowBytes = 2 * CellsPerRow;
constexpr std::int32_t GridSize = CellSize * CellsPerRow;  // the grid's width and height in pixels
// The browser's scroll bar: the last row a page may start at, counting whole
// rows only (a last, partial row is not counted); nothing when a file of
// `fileWords` words fits on one page and the bar is off.
constexpr std::optional<std::int32_t> BrowserScrollMaximum(std::int32_t fileWords) {
    if (fileWords <= CellsPerPage) return std::nullopt;
    return fileWords / CellsPerRow - CellRows;
}

// The palette panel and the preview: swatches of 25 x 40, 16 to a row.
constexpr std::int32_t SwatchWidth = 25;
constexpr std::int32_t SwatchHeight = 40;
constexpr std::int32_t SwatchesPerRow = ColoursPerLine;  // a line of colour memory a row

// The level picker: rows red, green, blue of a square a level.
constexpr std::int32_t LevelSquare = 30;
// The frames round a word's level in each row, two pixels thick.
constexpr int LevelFrameThickness = 2;

// The bit display: one character per bit, bit 15 first, each in its own cell.
constexpr std::int32_t BitCellWidth = 11;
constexpr std::int32_t WordBits = 16;

// The colour of every cleared area, the window's own included.
constexpr RGB Background{240, 240, 240};
// The stripes of a word that cannot be a colour.
constexpr RGB StripeDark{64, 64, 64};
constexpr RGB StripeLight{128, 128, 128};
