/*
 * Checks the colour rounding from both ends: single channel values to one of eight levels, and
 * whole RGB colours to a colour word. Hand-picked tables pin down thresholds and results, while
 * exhaustive loops compare the rounding with BrightTable and with DisplayRGB, over four modes.
 */
#include "core/colour/NearestLevel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {


TEST(NearestLevel, TableOfValues) {
    const struct {
        int value, mode, level;
    } cases[] = {
        {0, Real, 0},      {26, Real, 0},     {27, Real, 1},       {52, Real, 1},       {100, Real, 2},
        {230, Real, 6},    {231, Real, 7},    {255, Real, 7},      {255, Shadow, 7},    {123, Shadow, 6},
        {124, Shadow, 7},  {0, Highlight, 0}, {137, Highlight, 0}, {138, Highlight, 1}, {255, Highlight, 7},
        {16, Linear, 0}, {17, Linear, 1}, {255, Linear, 7},  {112, Linear, 3},  {113, Linear, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestLevel(static_cast<std::uint8_t>(c.value), c.mode), c.level)
            << "value " << c.value << " mode " << c.mode;
}

TEST(NearestLevel, NoOtherLevelIsCloserForAnyValue) {
    for (int mode = 0; mode < 4; ++mode)
        for (int value = 0; value < 256; ++value) {
            const int level = NearestLevel(static_cast<std::uint8_t>(value), mode);
            // Level n sits at index 2 * n of its mode's row. The comparison below accepts a tie,
            // so it does not settle which of two equally near levels wins.
            const int distance = std::abs(BrightTable[mode][2 * level] - value);
            for (int other = 0; other < 8; ++other)
                EXPECT_LE(distance, std::abs(BrightTable[mode][2 * other] - value))
                    << "value " << value << " mode " << mode;
        }
}

TEST(NearestColourWord, EveryColourWordComesBackUnderItsOwnMode) {
    // The counter is wider than 16 bits because a uint16_t would wrap to 0 and never reach
    // 0x10000.
    for (int mode = 0; mode < 4; ++mode)
        for (unsigned w = 0; w < 0x10000; ++w) {
            const auto word = static_cast<std::uint16_t>(w);
            if (!IsColourWord(word)) continue;
            const NearestColour back = NearestColourWord(DisplayRGB(word, mode), mode);
            // This holds only if no two colour words display as the same RGB within one mode.
            ASSERT_EQ(back.word, word) << std::hex << w << " mode " << mode;
            ASSERT_EQ(back.largestMove, 0);
        }
}

TEST(NearestColourWord, ColoursOffTheLevelsMoveAndSayHowFar) {
    const struct {
        RGB colour;
        int mode;
        // Red is the lowest hex digit, then green, then blue, each twice its level: red 250 in
        // Real is level 7, so E.
        std::uint16_t word;
        // The largest distance of a single channel, not a sum: white in Shadow gives 125, not 375.
        int largestMove;
    } cases[] = {
        {{250, 0, 10}, Real, 0x000E, 10},    {{255, 255, 255}, Shadow, 0x0EEE, 125},
        {{0, 0, 0}, Highlight, 0x0000, 130}, {{128, 64, 32}, Linear, 0x0248, 0},
        {{120, 90, 50}, Real, 0x0246, 4},    {{100, 100, 100}, Real, 0x0444, 13},
    };
    for (const auto& c : cases) {
        const NearestColour got = NearestColourWord(c.colour, c.mode);
        EXPECT_EQ(got.word, c.word) << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
        EXPECT_EQ(got.largestMove, c.largestMove);
    }
}

}  // namespace
