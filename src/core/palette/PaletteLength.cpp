/*
 * Finds how many words a palette at an address has, by scanning the data or from a chosen size,
 * with WordsAvailable capping the result at the end of the data.
 */
#include "core/palette/PaletteLength.h"

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/words/WordAccess.h"

std::int32_t WordsAvailable(std::size_t size, std::int64_t address) {
    const auto bytes = static_cast<std::int64_t>(size);
    // An address equal to the size passes and gives 0; an odd last byte is dropped by the
    // division.
    if (address < 0 || address > bytes) return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>((bytes - address) / 2, INT32_MAX));
}

std::int32_t CountColourWords(std::span<const std::uint8_t> data, std::int64_t address, std::int32_t limit) {
    const std::int32_t available = std::min(limit, WordsAvailable(data.size(), address));
    std::int32_t n = 0;
    while (n < available && IsColourWord(ReadWordAt(data.data() + address, 2 * n))) ++n;
    return n;
}

std::int32_t PaletteLength(std::span<const std::uint8_t> data, std::int64_t address, LengthChoice choice,
                           std::int32_t typed) {
    std::int32_t n = 0;
    switch (choice) {
    case LengthChoice::Auto: n = std::max(CountColourWords(data, address), 1); break;
    case LengthChoice::Words16:
    case LengthChoice::Words32:
    case LengthChoice::Words48:
    // The enumerator's own value is the number of 16-word lines, so renumbering LengthChoice would
    // change these lengths.
    case LengthChoice::Words64: n = 16 * static_cast<std::int32_t>(choice); break;
    case LengthChoice::Other: n = std::clamp(typed, 1, MaxPaletteLength); break;
    }
    // Applied last, so it overrides the minimum of 1 above: where no whole word remains, the
    // length is 0.
    return std::min(n, WordsAvailable(data.size(), address));
}
