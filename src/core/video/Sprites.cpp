/*
 * Turns the sprite table into one line of layer pixels: Find walks the table, Load turns what it
 * found into draw slots, and Draw spends the line's cell budget on those slots through DrawCell.
 * The slots and canMask_ outlive the line, so skipping or repeating a line can change the ones
 * after it.
 */
#include "core/video/Sprites.h"

namespace {

constexpr int SpriteOrigin = 128;  // table coordinates of the screen's top left corner

}  // namespace

int SpriteLines::Find(int line, std::array<Found, 20>& found) const {
    const int target = (line + SpriteOrigin) & 0x1FF;
    int count = 0, index = 0;
    // Counting the entries walked ends a chain of links that loops without reaching 0.
    for (int walked = 0; walked < mode_.SpritesPerFrame(); ++walked) {
        const std::uint32_t entry = mode_.sprites + std::uint32_t(index) * 8;
        const int y = memory_.Word(entry) & 0x1FF;
        const std::uint8_t size = memory_.vram[(entry + 2) & 0xFFFF];
        const int height = ((size & 3) + 1) * 8;
        if (y <= target && target < y + height) {
            found[std::size_t(count++)] = {index, size};
            if (count == mode_.SpritesPerLine()) break;
        }
        index = memory_.vram[(entry + 3) & 0xFFFF] & 0x7F;
        if (index == 0 || index >= mode_.SpritesPerFrame()) break;
    }
    return count;
}

// The found sprites go into the draw list from its top slot down; slots
// below them keep what earlier lines left.
void SpriteLines::Load(int line, const std::array<Found, 20>& found, int count) {
    const int target = (line + SpriteOrigin) & 0x1FF;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t entry = mode_.sprites + std::uint32_t(found[std::size_t(i)].index) * 8;
        const std::uint16_t attributes = memory_.Word(entry + 4);
        Slot& slot = slots_[std::size_t(mode_.SpritesPerLine() - 1 - i)];
        const int y = memory_.Word(entry) & 0x1FF;
        slot.width = ((found[std::size_t(i)].size >> 2) & 3) + 1;
        slot.height = ((found[std::size_t(i)].size & 3) + 1) * 8;
        const int row = ((attributes & 0x1000) ? y + slot.height - 1 - target : target - y) & 0x1F;
        slot.address = std::uint16_t(((attributes & 0x7FF) << 5) + row * 4);
        slot.x = memory_.Word(entry + 6) & 0x1FF;
        // Attribute bits 13-15 land in bits 4-6, where a layer pixel keeps its palette line and
        // priority.
        slot.linePriority = std::uint8_t((attributes >> 9) & 0x70);
        slot.mirrored = (attributes & 0x0800) != 0;
    }
}

void SpriteLines::DrawCell(const Slot& slot, int cell, std::array<std::uint8_t, MaxScreenWidth>& out) const {
    // Cells run down each column of the sprite, then across.
    const std::uint32_t address = slot.address + std::uint32_t(cell * slot.height * 4);
    // A mirrored sprite is drawn leftwards from its right edge: at x 128 and two cells wide, cell
    // 0 starts at screen pixel 15 and cell 1 at pixel 7.
    int x = (slot.mirrored ? slot.x + 7 + 8 * (slot.width - cell - 1) : slot.x + 8 * cell) - SpriteOrigin;
    const int step = slot.mirrored ? -1 : 1;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint8_t byte = memory_.vram[(address + i) & 0xFFFF];
        for (const std::uint8_t pixel : {std::uint8_t(byte >> 4), std::uint8_t(byte & 0xF)}) {
            // Only the colour bits mark a place as taken, so a transparent pixel stored with its
            // priority bits still gives way to a later sprite.
            if (x >= 0 && x < MaxScreenWidth && (out[std::size_t(x)] & LayerColour) == 0)
                out[std::size_t(x)] = std::uint8_t(pixel | slot.linePriority);
            x += step;
        }
    }
}

void SpriteLines::Draw(int line, std::array<std::uint8_t, MaxScreenWidth>& out) {
    std::array<Found, 20> found{};
    Load(line, found, Find(line, found));
    out.fill(0);
    bool masked = false;
    int current = mode_.SpritesPerLine() - 1, cell = 0;
    // Masked, off-screen and spent slots use up the budget too.
    for (int budget = mode_.SpriteCellsPerLine(); budget > 0 && current >= 0; --budget) {
        Slot& slot = slots_[std::size_t(current)];
        if (slot.x != 0) {
            canMask_ = true;
            if (!masked) DrawCell(slot, cell, out);
        } else if (canMask_) {
            masked = true;
            canMask_ = false;
        }
        if (++cell == slot.width) {
            // If the next Load leaves this slot alone, its x of 0 can act as a mask there.
            slot.x = 0;
            cell = 0;
            --current;
        }
    }
}
