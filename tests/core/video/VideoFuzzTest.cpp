// Any registers over any memories give a picture of the screen's size whose
// every pixel indexes colour memory: never a read outside the memories (the
// same tests run under the address and undefined-behaviour sanitizers) and
// never a hang, whatever the table bases, sizes and sprite links.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "VideoScene.h"
#include "core/video/Screen.h"
#include "core/video/Tiles.h"

namespace {

using namespace video_test;

// CROMLET_FUZZ_RUNS scales the round counts; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

void ExpectSoundPicture(const VideoMemory& m) {
    const VideoMode mode = DecodeVideoMode(m.registers);
    const Picture picture = DrawScreen(m);
    ASSERT_EQ(picture.width, mode.Width());
    ASSERT_EQ(picture.height, mode.Height());
    ASSERT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint8_t p) { return p < 64; }));
}

TEST(VideoFuzz, AnyRegistersOverAnyMemories) {
    std::mt19937 random(0x5C2E);
    Scene s;
    for (int round = 0; round < Rounds(300); ++round) {
        s.Fill(random);
        for (auto& r : s.m.registers) r = std::uint8_t(random());
        s.m.registers[1] |= 0x44;  // display on, the Mega Drive's mode: draw everything
        ExpectSoundPicture(s.m);
    }
}

// Sprite tables of the usual kind, damaged: loops, links past the table,
// sprites at every position and size, at a table base near the top of memory.
TEST(VideoFuzz, SpriteTablesWithDamagedLinks) {
    std::mt19937 random(0x5B17);
    for (int round = 0; round < Rounds(300); ++round) {
        Scene s;
        s.m.registers[5] = std::uint8_t(0x7F - random() % 4);
        s.m.registers[12] = random() % 2 ? 0x81 : 0;
        const std::uint32_t base = DecodeVideoMode(s.m.registers).sprites;
        for (std::uint32_t i = 0; i < 80 * 8; ++i) s.Byte(base + i, std::uint8_t(random()));
        for (int i = 0; i < 80; ++i) s.Byte(base + std::uint32_t(i * 8 + 3), std::uint8_t(random() % 100));
        ExpectSoundPicture(s.m);
    }
}

TEST(VideoFuzz, TileSheetsOfAnyLayout) {
    std::mt19937 random(0x7113);
    for (int round = 0; round < Rounds(200); ++round) {
        std::vector<std::uint8_t> bytes(random() % 2000);
        for (auto& b : bytes) b = std::uint8_t(random());
        const SheetLayout layout{int(random() % 40) - 2, int(random() % 5) - 1};
        try {
            const Picture sheet = DrawTileSheet(bytes, layout);
            ASSERT_EQ(sheet.pixels.size(), std::size_t(sheet.width) * std::size_t(sheet.height));
            ASSERT_TRUE(std::all_of(sheet.pixels.begin(), sheet.pixels.end(), [](std::uint8_t p) { return p < 16; }));
        } catch (const PictureError&) {
        }
    }
}

}  // namespace
