#pragma once
// BPS patches: "BPS1", the source size, target size and metadata (numbers
// as BPS's variable-length integers), actions that build the target from
// the source (SourceRead, TargetRead, SourceCopy, TargetCopy), then the
// CRC-32 of the source, of the target and of the patch itself.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bps {

// BPS's number encoding: seven bits a byte, low first, the last byte
// flagged by its top bit, each continuation counting one more.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value);

// The patch that turns source into target: unchanged bytes read from the
// source in place, runs of one byte copied from the target behind, moved
// data copied from elsewhere in the source, the rest given literally.
std::vector<std::uint8_t> MakePatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                                    std::string_view metadata = {});

}  // namespace bps
