#pragma once
// The Gens family's state (Gens, Kega Fusion; blastem writes it too): "GST",
// then everything at fixed offsets. The 24 video registers at 0xFA, the
// colour memory at 0x112 and the 40 words of vertical-scroll memory at 0x192,
// words low byte first; the video memory at 0x12478, high byte first, to the
// end of a whole file (0x22478 bytes).
#include <cstdint>
#include <span>

#include "core/state/VideoState.h"

// Throws StateError for a file that ends before its colour memory; a file
// cut after it gives what it holds, naming the rest missing.
VideoState ReadGstState(std::span<const std::uint8_t> bytes);
