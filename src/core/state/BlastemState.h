#pragma once
// blastem's own save state: the signature "BLSTSZ" and two bytes, then
// sections, each a big-endian 16-bit id and a 32-bit length of what follows.
// The video chip's section (id 3) holds a version byte, the size of video
// memory in KiB, the video memory, the colour and vertical-scroll memories as
// big-endian words, a sprite cache, then the registers. Sections written
// before the version byte existed start with the size, 64.
#include <cstdint>
#include <span>

#include "core/state/VideoState.h"

// Throws StateError naming the section that is missing, cut or damaged.
VideoState ReadBlastemState(std::span<const std::uint8_t> bytes);
