#pragma once
// Colour words in the data buffer, high byte first. Callers keep to the
// bound 0 <= a and a + 2 <= length; nothing here checks it.
#include <cstdint>

inline std::uint16_t ReadWordAt(const std::uint8_t* data, std::int32_t a) {
    return static_cast<std::uint16_t>((data[a] << 8) | data[a + 1]);
}

inline void WriteWordAt(std::uint8_t* data, std::int32_t a, std::uint16_t w) {
    data[a] = static_cast<std::uint8_t>(w >> 8);
    data[a + 1] = static_cast<std::uint8_t>(w & 0xFF);
}

// Exchanges the two bytes of each of the first `words` words.
void SwapBytePairs(std::uint8_t* data, std::int32_t words);
