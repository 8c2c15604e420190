#pragma once
// How many colour words a palette at an address holds: counted ("Auto"),
// one of the fixed choices, or a typed number, always cut at the data's end.
#include <cstddef>
#include <cstdint>
#include <span>

// The length list's items, in their order in the list.
enum class LengthChoice { Auto = 0, Words16, Words32, Words48, Words64, Other };

constexpr std::int32_t MaxPaletteLength = 64;

// Whole words from address to the data's end; 0 for an address outside the data.
std::int32_t WordsAvailable(std::size_t size, std::int64_t address);

// Consecutive colour words (spare bits clear) from address, at most limit,
// never past the data's end.
std::int32_t CountColourWords(std::span<const std::uint8_t> data, std::int64_t address,
                              std::int32_t limit = MaxPaletteLength);

// The palette length at address. Auto counts colour words but takes at least
// one word; Other takes `typed` clamped to 1..64. The result is cut at the
// data's end, so it is 0 only when no word lies at the address.
std::int32_t PaletteLength(std::span<const std::uint8_t> data, std::int64_t address, LengthChoice choice,
                           std::int32_t typed = 1);
