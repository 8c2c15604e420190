#pragma once
// The Tile Layer Pro palette file: "TPL", a type byte 0, then 256 (red,
// green, blue) triples; 772 bytes in all.
#include <array>
#include <cstdint>
#include <span>

constexpr int TplSize = 772;
using TplRecord = std::array<std::uint8_t, TplSize>;

// Writes the signature and entries 0..words.size()-1 under the brightness
// mode; every other byte of the record keeps its value.
void PutTplEntries(TplRecord& tpl, std::span<const std::uint16_t> words, int mode);
