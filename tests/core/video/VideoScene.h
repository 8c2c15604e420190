#pragma once
// Small made video memories for the renderer's tests: tiles, name-table
// entries, scroll values and sprites put where the registers point.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>

#include "core/video/Screen.h"
#include "core/video/VideoMemory.h"
#include "core/video/VideoMode.h"

namespace video_test {

// Name-table and sprite attribute bits.
constexpr std::uint16_t High = 0x8000, FlipV = 0x1000, FlipH = 0x0800;
constexpr std::uint16_t Line(int line) { return std::uint16_t(line << 13); }

// 40 cells, display on, plane A at $C000, window at $B000, plane B at
// $E000, sprites at $D800, horizontal scroll at $FC00, planes 64 x 32 cells.
constexpr std::uint16_t PlaneA = 0xC000, Window = 0xB000, PlaneB = 0xE000, SpriteTable = 0xD800, HScroll = 0xFC00;

struct Scene {
    VideoMemory m;

    Scene() { m.registers = {0x04, 0x44, 0x30, 0x2C, 0x07, 0x6C, 0, 0, 0, 0, 0xFF, 0, 0x81, 0x3F, 0, 2, 0x01}; }
    VideoMode Mode() const { return DecodeVideoMode(m.registers); }

    void Byte(std::uint32_t at, std::uint8_t value) { m.vram[at & 0xFFFF] = value; }
    void Word(std::uint32_t at, std::uint16_t value) {
        Byte(at, std::uint8_t(value >> 8));
        Byte(at + 1, std::uint8_t(value));
    }
    // A tile from eight rows of eight nybbles, 0x12345678 = pixels 1..8 left to right.
    void Tile(int index, const std::array<std::uint32_t, 8>& rows) {
        for (int r = 0; r < 8; ++r)
            for (int i = 0; i < 4; ++i) Byte(std::uint32_t(index * 32 + r * 4 + i), std::uint8_t(rows[r] >> (24 - 8 * i)));
    }
    // Tiles of one colour.
    void Solid(int index, int colour, int count = 1) {
        for (int i = 1; i < count; ++i) Solid(index + i, colour);
        std::uint32_t row = 0;
        for (int i = 0; i < 8; ++i) row = row << 4 | std::uint32_t(colour);
        Tile(index, {row, row, row, row, row, row, row, row});
    }
    // A name-table entry of a plane `widthCells` wide.
    void Name(std::uint16_t base, int widthCells, int column, int row, std::uint16_t word) {
        Word(base + std::uint32_t((row * widthCells + column) * 2), word);
    }
    void Sprite(int index, int x, int y, int widthCells, int heightCells, std::uint16_t attributes, int link) {
        const std::uint32_t at = SpriteTable + std::uint32_t(index * 8);
        Word(at, std::uint16_t(y));
        Byte(at + 2, std::uint8_t((widthCells - 1) << 2 | (heightCells - 1)));
        Byte(at + 3, std::uint8_t(link));
        Word(at + 4, attributes);
        Word(at + 6, std::uint16_t(x));
    }
    void Fill(std::mt19937& random) {
        for (auto& b : m.vram) b = std::uint8_t(random());
        for (auto& w : m.vsram) w = std::uint16_t(random() & 0x7FF);
        for (auto& w : m.cram) w = std::uint16_t(random() & 0x0EEE);
    }
};

// The colour-memory index of a 4-bit colour on a palette line.
constexpr std::uint8_t Index(int line, int colour) { return std::uint8_t(line * 16 + colour); }

}  // namespace video_test
