#pragma once
// The Mega Drive cartridge header's checksum: the 16-bit sum of the
// big-endian words from $200 to the end of the image, kept at $18E. Start-up
// code compares the two, and many games stop on a red screen when they differ.
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::size_t kChecksumAt = 0x18E;
inline constexpr std::size_t kChecksumFrom = 0x200;

// Whether the image carries the header: "SEGA" as the console name at $100
// (or at $101, after the blank a few cartridges put first), and the image
// reaches past the header.
bool HasCartridgeHeader(std::span<const std::uint8_t> image);

// The sum of the words from $200 to the end, modulo 65536; an odd last byte
// counts as the high byte of a word whose low byte is zero.
std::uint16_t ComputeChecksum(std::span<const std::uint8_t> image);

// The checksum the header holds.
std::uint16_t StoredChecksum(std::span<const std::uint8_t> image);

// Writes value into the header.
void StoreChecksum(std::span<std::uint8_t> image, std::uint16_t value);
