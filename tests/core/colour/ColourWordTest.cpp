/*
 * Checks how 16-bit colour words turn into displayed colours and back, and how single levels and
 * bits of a word are changed or read. Tables of worked values fix the results for chosen words,
 * while sweeps over whole ranges of words prove the general rules: spare bits never affect the
 * colour, and the way back is exact under two of the four modes. The brightness table is tested
 * first, as the displayed levels rest on the same numbers.
 */
#include "core/colour/ColourWord.h"

#include <gtest/gtest.h>

#include "support/Printing.h"

namespace {

// A row of the table has 16 entries, one for each value of a channel's four bits. The lowest of
// those bits is spare, so entries 2n and 2n + 1 must agree.
TEST(BrightTable, OddEntriesRepeatEvenOnesAndTheLinearRowStepsBy32) {
    for (int mode = 0; mode < 4; ++mode)
        for (int i = 0; i < 16; i += 2) EXPECT_EQ(BrightTable[mode][i], BrightTable[mode][i + 1]);
    // Level 7, at entries 14 and 15, comes to 224 and not 255.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(BrightTable[Linear][i], 32 * (i >> 1));
    const std::uint8_t realLevels[8] = {0, 52, 87, 116, 144, 172, 206, 255};
    // Level l is found at entry 2 * l, as the level sits one bit up in its four bits.
    for (int l = 0; l < 8; ++l) EXPECT_EQ(BrightTable[Real][2 * l], realLevels[l]);
    // The brightest shadow and the darkest highlight meet at the same value.
    EXPECT_EQ(BrightTable[Shadow][14], 130);
    EXPECT_EQ(BrightTable[Highlight][0], 130);
}

// Red is the lowest digit of the word and blue the third: 0x0246 has red 6, green 4 and blue 2,
// levels 3, 2 and 1, shown as 116, 87, 52. Modes outside 0 to 3 wrap, so 4 counts as 0 and -1 as
// 3.
TEST(DisplayRGB, KnownColours) {
    const struct {
        std::uint16_t word;
        int mode;
        RGB shown;
    } cases[] = {
        {0x0000, Real, {0, 0, 0}},
        {0x0000, Shadow, {0, 0, 0}},
        {0x0000, Highlight, {130, 130, 130}},
        {0x0000, Linear, {0, 0, 0}},
        {0x0EEE, Real, {255, 255, 255}},
        {0x0EEE, Shadow, {130, 130, 130}},
        {0x0EEE, Highlight, {255, 255, 255}},
        {0x0EEE, Linear, {224, 224, 224}},
        {0x0246, Real, {116, 87, 52}},
        {0x000E, Real, {255, 0, 0}},
        {0x0E00, Real, {0, 0, 255}},
        {0x0E42, Real, {52, 87, 255}},
        {0x0ACE, Shadow, {130, 116, 101}},
        {0x0246, Linear, {96, 64, 32}},
        {0x0EEE, 4, {255, 255, 255}},
        {0x0EEE, -1, {224, 224, 224}},  // mode modulo 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayRGB(c.word, c.mode), c.shown) << std::hex << c.word << " mode " << c.mode;
    }
}

// For every word and mode: the colour is that of the word with its invalid bits cleared.
TEST(DisplayRGB, SpareBitsDoNotChangeTheColour) {
    int mismatches = 0;
    for (int mode = 0; mode < 4; ++mode)
        for (int w = 0; w <= 0xFFFF; ++w) {
            // The loop counts in an int because a 16-bit counter would wrap after 0xFFFF and never
            // end.
            const auto word = static_cast<std::uint16_t>(w);
            if (!(DisplayRGB(word, mode) == DisplayRGB(word & ~SpareBits, mode))) {
                // Only the first five mismatches are reported in detail; one broken mode could
                // otherwise print tens of thousands. The total is still checked below.
                if (++mismatches <= 5) ADD_FAILURE() << std::hex << w << " mode " << mode;
            }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(IsColourWord(0x0EEE));
    // Each of these words has at least one spare bit set.
    for (std::uint16_t w : {0x0FFF, 0x1EEE, 0x8EEE, 0x0EEF, 0xFFFF}) EXPECT_FALSE(IsColourWord(w)) << std::hex << w;
}

// The low five bits are cut off, not rounded: 31 is level 0, while 32 and 63 are both level 1. The
// levels of 223, 191, 159 are 6, 5 and 4, which make 0x08AC.
TEST(WordFromRGB, KeepsTheTopThreeBitsOfEachChannel) {
    const struct {
        std::uint8_t r, g, b;
        std::uint16_t word;
    } cases[] = {
        {255, 255, 255, 0x0EEE}, {31, 32, 63, 0x0220},    {224, 0, 0, 0x000E},
        {0, 0, 0, 0x0000},       {223, 191, 159, 0x08AC}, {0, 0, 32, 0x0200},
    };
    for (const auto& c : cases) EXPECT_EQ(WordFromRGB(c.r, c.g, c.b), c.word) << std::hex << c.word;
}

TEST(WordFromRGB, InvertsDisplayRGBOnlyUnderRealAndLinear) {
    bool shadowDiffers = false, highlightDiffers = false;
    for (int w = 0; w <= 0x0EEE; ++w) {
        const auto word = static_cast<std::uint16_t>(w);
        // Skips words with spare bits, which could not come back from a colour.
        if (!IsColourWord(word)) continue;
        for (int mode : {Real, Linear}) {
            const RGB c = DisplayRGB(word, mode);
            // This holds because each level's brightness keeps that level in its top three bits:
            // 52 >> 5 is 1 and 206 >> 5 is 6.
            EXPECT_EQ(WordFromRGB(c.red, c.green, c.blue), word) << std::hex << w << " mode " << mode;
        }
        const RGB s = DisplayRGB(word, Shadow), h = DisplayRGB(word, Highlight);
        // One word that comes back different is enough. White in shadow is 130, which is level 4,
        // so 0x0EEE returns as 0x0888.
        shadowDiffers |= WordFromRGB(s.red, s.green, s.blue) != word;
        highlightDiffers |= WordFromRGB(h.red, h.green, h.blue) != word;
    }
    EXPECT_TRUE(shadowDiffers);
    EXPECT_TRUE(highlightDiffers);
}

// The result takes its levels from the picked colour and its spare bits from the old word. For
// 0x1025 the bits 0x1001 stay, and the colour 0, 32, 255 adds 0x0E20, giving 0x1E21.
TEST(WordWithColour, PickedLevelsWithTheOldSpareBits) {
    const struct {
        const char* name;
        std::uint16_t word;
        RGB picked;
        std::uint16_t result;
    } cases[] = {
        {"white over black", 0x0000, {255, 255, 255}, 0x0EEE}, {"black over white", 0x0EEE, {0, 0, 0}, 0x0000},
        {"spare bits stay", 0xF111, {224, 0, 0}, 0xF11F},      {"some spare bits stay", 0x1025, {0, 32, 255}, 0x1E21},
        {"old levels go", 0x0ACE, {31, 63, 95}, 0x0420},       {"every bit set", 0xFFFF, {0, 0, 0}, 0xF111},
    };
    for (const auto& c : cases) EXPECT_EQ(WordWithColour(c.word, c.picked), c.result) << c.name;
}

// A level is shifted up by 1 + 4 * channel: level 5 in channel 1 is 5 << 5 = 0x00A0. Level 9 wraps
// to 1 and -1 to 7.
TEST(SetLevel, ReplacesOneChannelAndKeepsEveryOtherBit) {
    const struct {
        std::uint16_t word;
        int channel, level;
        std::uint16_t result;
    } cases[] = {
        {0xF111, 0, 7, 0xF11F}, {0x0EEE, 2, 0, 0x00EE},  {0xFFFF, 1, 0, 0xFF1F},
        {0x0000, 1, 5, 0x00A0}, {0x0000, 2, 7, 0x0E00},  {0x0000, 7, 1, 0x0200},  // any other channel is blue
        {0x0000, 0, 9, 0x0002}, {0x0EEE, 0, -1, 0x0EEE},                          // level modulo 8
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetLevel(c.word, c.channel, c.level), c.result)
            << std::hex << c.word << " channel " << c.channel << " level " << std::dec << c.level;
}

// Bit numbers from 32 up wrap round: 47 reads bit 15 and 255 reads bit 31.
TEST(BitOf, ReadsBitNModulo32) {
    const struct {
        std::uint32_t value;
        std::uint8_t n;
        std::uint8_t bit;
    } cases[] = {
        {0x8000, 15, 1}, {0x8000, 14, 0}, {0x8000, 31, 0}, {0x0001, 0, 1},
        {0x0EEE, 0, 0},  {0x0EEE, 1, 1},  {0xF111, 12, 1}, {0xF111, 9, 0},
        {0x0001, 32, 1}, {0x8000, 47, 1}, {0x0002, 33, 1}, {0x80000000u, 255, 1},  // -1 held as a byte is bit 31
    };
    // The bit number is printed as an int, since a std::uint8_t would come out as a character.
    for (const auto& c : cases)
        EXPECT_EQ(BitOf(c.value, c.n), c.bit) << std::hex << c.value << " bit " << std::dec << int(c.n);
}

}  // namespace
