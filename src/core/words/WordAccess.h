#pragma once
// Colour words in the data buffer, high byte first. Callers keep to the
// bound 0 <= a and a + 2 <= length; nothing here checks it.
#include <cstdint>

#include "core/words/ByteOrder.h"

inline std::uint16_t ReadWordAt(const std::uint8_t* data, std::int32_t a) { return LoadWord(data + a, false); }

inline void WriteWordAt(std::uint8_t* data, std::int32_t a, std::uint16_t w) { StoreWord(data + a, w, false); }

// Exchanges the two bytes of each of the first `words` words.
void SwapBytePairs(std::uint8_t* data, std::int32_t words);
