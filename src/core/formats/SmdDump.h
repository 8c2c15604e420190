#pragma once
// Interleaved .smd dumps, as copiers of the console's era wrote them: a
// 512-byte header, then blocks of 16 KiB whose first half holds the odd bytes
// of the ROM and whose second half holds the even bytes.
#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t SmdHeaderSize = 512;
constexpr std::size_t SmdBlockSize = 16384;

// Whether the bytes look like an interleaved dump: whole blocks after the
// header, and the header's signature bytes or the console's name where the
// ROM's header keeps it.
bool LooksLikeSmd(std::span<const std::uint8_t> bytes);

// The ROM the dump holds. Throws PaletteFileError when the bytes are no dump.
std::vector<std::uint8_t> RomOfSmd(std::span<const std::uint8_t> bytes);
