#pragma once
// The sprites on each line, as the chip finds and draws them. For every line
// it walks the sprite table in link order from sprite 0, at most 80 entries
// (64 in 32-cell mode), stopping at a link of 0 or past the table, and keeps
// the first 20 (16) sprites that cover the line. It then draws their cells in
// that order, 40 (32) cells a line at most, each pixel only where no earlier
// sprite put one. A sprite at x 0 after one at another x hides the rest of
// the line's sprites; the draw list is kept from line to line, so a line
// whose cells ran out can carry that over to the next, as on the console.
#include <array>
#include <cstdint>

#include "core/video/Planes.h"
#include "core/video/VideoMemory.h"
#include "core/video/VideoMode.h"

class SpriteLines {
public:
    SpriteLines(const VideoMemory& memory, const VideoMode& mode) : memory_(memory), mode_(mode) {}
    // Lines are drawn top to bottom, each once: out gets mode.Width() layer
    // pixels (see Planes.h).
    void Draw(int line, std::array<std::uint8_t, MaxScreenWidth>& out);

private:
    struct Slot {
        int x = 0;  // the table's x, 128 at the screen's left edge; 0 once the sprite is drawn
        std::uint16_t address = 0;  // the first cell's row on this line
        std::uint8_t linePriority = 0;
        bool mirrored = false;
        int width = 1;   // cells
        int height = 8;  // pixels
    };
    struct Found {
        int index;
        std::uint8_t size;
    };
    int Find(int line, std::array<Found, 20>& found) const;
    void Load(int line, const std::array<Found, 20>& found, int count);
    void DrawCell(const Slot& slot, int cell, std::array<std::uint8_t, MaxScreenWidth>& out) const;

    const VideoMemory& memory_;
    const VideoMode& mode_;
    std::array<Slot, 20> slots_{};
    bool canMask_ = false;
};
