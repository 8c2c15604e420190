#pragma once
// IPS patches: "PATCH", records of a 3-byte offset, a 2-byte length and the
// bytes (or, with length 0, a 2-byte count and one byte repeated), "EOF".
#include <cstdint>
#include <span>
#include <vector>

#include "core/patch/PatchError.h"

namespace ips {

// Offsets take three bytes: a record starts below 16 MiB.
inline constexpr std::size_t kOffsetLimit = std::size_t(1) << 24;
// A record whose offset read "EOF" would end the patch.
inline constexpr std::size_t kEofOffset = 0x454F46;
inline constexpr std::size_t kLongestRecord = 0xFFFF;

// The patch that turns original into edited: a record for each changed
// stretch (stretches a few bytes apart joined, as a record costs five
// bytes), runs of one byte as run-length records where that is shorter.
// An edited file shorter than the original ends with the three-byte size
// after "EOF", the truncation that common appliers honour. Throws
// PatchError when a change lies where no record can start (16 MiB on).
std::vector<std::uint8_t> MakePatch(std::span<const std::uint8_t> original, std::span<const std::uint8_t> edited);

}  // namespace ips
