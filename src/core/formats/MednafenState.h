#pragma once
// mednafen's save states (its Mega Drive module, "md"): usually gzip data
// holding a 32-byte header ("MDFNSVST"), a preview picture, then sections
// named in 32 bytes, each a list of variables named and sized. The video
// chip's section "VDP" keeps the colour memory as the variable "cram": 64
// words in the 9-bit RRRGGGBBB layout, low byte first.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// True for gzip data (mednafen's usual state files) or an uncompressed state.
bool IsMednafenState(std::span<const std::uint8_t> bytes);

struct MednafenCram {
    std::vector<std::uint16_t> words;  // 64 colour words, 0000BBB0GGG0RRR0
    std::string note;                  // what was wrong around them, or empty
};

// Throws CramDumpError naming the part that is missing or wrong.
MednafenCram ReadMednafenCram(std::span<const std::uint8_t> bytes);
