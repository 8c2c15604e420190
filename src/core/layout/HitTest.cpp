/*
 * Turns points of a view into data offsets, palette entries, levels and bits by dividing by the
 * cell sizes, and turns a level back into the frame's position. The browser functions add up their
 * offsets in 64 bits, and InsideData drops those outside the data before narrowing. No state is
 * kept between calls.
 */
#include "core/layout/HitTest.h"

#include "core/layout/Geometry.h"

namespace {
std::optional<std::int32_t> InsideData(std::int64_t address, std::size_t size) {
    if (address < 0 || address >= static_cast<std::int64_t>(size)) return std::nullopt;
    return static_cast<std::int32_t>(address);
}

// Floor division by a positive divisor.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    // Adding divisor - 1 before dividing rounds negative values away from zero: with divisor 16,
    // -1 and -16 give -1, and -17 gives -2.
    return value >= 0 ? value / divisor : -((divisor - 1 - value) / divisor);
}
}  // namespace

std::optional<std::int32_t> BrowserPressAddress(std::int32_t top, int x, int y, std::size_t size) {
    return InsideData(top + RowBytes * std::int64_t(y / CellSize) + 2 * std::int64_t(x / CellSize), size);
}

std::optional<std::int32_t> BrowserHoverAddress(std::int32_t top, int x, int y, std::size_t size) {
    if (x < 0) return std::nullopt;
    return InsideData(top + RowBytes * FloorDiv(y, CellSize) + 2 * std::int64_t(x / CellSize), size);
}

std::optional<std::int32_t> SwatchUnder(int x, int y, std::int32_t length) {
    const std::int64_t index = std::int64_t(x / SwatchWidth) + SwatchesPerRow * std::int64_t(y / SwatchHeight);
    // Only the combined index is checked, so x = 400 in the top row names entry 16.
    if (index < 0 || index >= length) return std::nullopt;
    return static_cast<std::int32_t>(index);
}

LevelPress LevelUnder(int x, int y) {
    const int row = y / LevelSquare;
    return {row == 0 ? 0 : row == 1 ? 1 : 2, x / LevelSquare};
}

LevelFrame LevelFrameOf(std::uint16_t word, int channel) {
    struct Colour {
        std::uint8_t red, green, blue;
    };
    static constexpr Colour RowColours[3] = {{255, 255, 0}, {255, 128, 0}, {255, 255, 128}};
    const int row = channel == 0 ? 0 : channel == 1 ? 1 : 2;
    const Colour c = RowColours[row];
    return {c.red, c.green, c.blue, LevelSquare * LevelOf(word, row), LevelSquare * row};
}

std::optional<int> BitUnder(int x) {
    // Division toward zero lets x from -10 to -1 still name bit 15; x = -11 gives 16 and x = 176
    // gives -1, both refused.
    const int bit = WordBits - 1 - x / BitCellWidth;
    if (bit < 0 || bit > WordBits - 1) return std::nullopt;
    return bit;
}
