#pragma once
// The video chip's memories at their full sizes, as the renderer reads them:
// whatever a save state holds, copied in, and zeros where it holds less, so
// that every address the registers can form lies inside.
#include <array>
#include <cstdint>
#include <span>

#include "core/state/VideoState.h"

constexpr std::size_t VramBytes = 65536;
constexpr std::size_t CramWords = 64;
constexpr std::size_t VsramWords = 40;

struct VideoMemory {
    std::array<std::uint8_t, VramBytes> vram{};
    std::array<std::uint16_t, CramWords> cram{};
    std::array<std::uint16_t, VsramWords> vsram{};
    std::array<std::uint8_t, 24> registers{};

    // The big-endian word at address; the second byte wraps to 0 after $FFFF.
    std::uint16_t Word(std::uint32_t address) const {
        return std::uint16_t(vram[address & 0xFFFF] << 8 | vram[(address + 1) & 0xFFFF]);
    }
};

VideoMemory MemoryOf(const VideoState& state);
