#pragma once
// mednafen's save states (its Mega Drive module, "md"): usually gzip data
// holding a 32-byte header ("MDFNSVST"), a preview picture, then sections
// named in 32 bytes, each a list of variables named and sized. The video
// chip's section "VDP" keeps "vram" (64 KiB, each word low byte first, as
// its VDP stores it on any machine), "cram" (64 words in the 9-bit
// RRRGGGBBB layout), "vsram" (64 words, of which the console has 40) and
// "reg" (32 bytes, of which the console has 24); the words low byte first
// unless the header's length has bit 31 set.
#include <cstdint>
#include <span>

#include "core/state/VideoState.h"

// Throws StateError naming the part that is missing or wrong.
VideoState ReadMednafenState(std::span<const std::uint8_t> bytes);
