#pragma once
// What lies under a point of a view, in the view's own coordinates (a point
// may lie outside the view, negative included). Quotients are taken as the
// mouse handlers have always taken them: toward zero, except where a
// function says otherwise.
#include <cstddef>
#include <cstdint>
#include <optional>

// The byte offset of the browser cell pressed at (x, y), with the cell at the
// top left at offset `top`; columns past the last run on into the following
// rows. Nothing when the offset lies outside data of `size` bytes.
std::optional<std::int32_t> BrowserPressAddress(std::int32_t top, int x, int y, std::size_t size);

// The same for the pointer moving over the browser, as "Under Mouse" shows
// it: rows are taken toward minus infinity, and a point left of the grid
// (x < 0) names no cell.
std::optional<std::int32_t> BrowserHoverAddress(std::int32_t top, int x, int y, std::size_t size);

// The palette entry under (x, y) in the swatch area, for a palette of
// `length` colours; columns past 15 run on into the next row.
std::optional<std::int32_t> SwatchUnder(int x, int y, std::int32_t length);

// A press on the level picker: the channel of its row (0 red, 1 green, and
// every other row blue) and the level of its column (taken modulo 8 where it
// is set).
struct LevelPress {
    int channel;
    int level;
};
LevelPress LevelUnder(int x, int y);

// The other way: the frame round a word's level in a channel's row, its
// colour (one a row, whatever the word) and its top left corner.
struct LevelFrame {
    std::uint8_t red, green, blue;
    std::int32_t x, y;
    friend bool operator==(const LevelFrame&, const LevelFrame&) = default;
};
LevelFrame LevelFrameOf(std::uint16_t word, int channel);

// The bit (15 for the first character, 0 for the sixteenth) under x in the
// bit display; nothing right of the sixteenth character.
std::optional<int> BitUnder(int x);
