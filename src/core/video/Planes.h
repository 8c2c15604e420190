#pragma once
// The two scrolled planes and the window on one line of the screen, fetched
// as the chip fetches them: two cells at a time from left to right, one pair
// more than the screen holds so that a fine horizontal scroll shows part of
// it on the left, and each pair of plane A's from the window where the window
// covers that column or line.
#include <array>
#include <cstdint>

#include "core/video/VideoMemory.h"
#include "core/video/VideoMode.h"

constexpr int MaxScreenWidth = 320;

// A layer's pixel: colour index in bits 0-3 (0 is transparent), palette line
// in bits 4-5, the priority bit in bit 6.
constexpr std::uint8_t LayerColour = 0x0F;
constexpr std::uint8_t LayerPriority = 0x40;

struct PlaneLine {
    std::array<std::uint8_t, MaxScreenWidth> a{};  // plane A, or the window where it covers A
    std::array<std::uint8_t, MaxScreenWidth> b{};
};

// Line `line` (0 at the top of the picture) of both planes, mode.Width() pixels.
void DrawPlaneLine(const VideoMemory& memory, const VideoMode& mode, int line, PlaneLine& out);
