// The 9-bit layouts against the emulators' own packing shifts, for every
// colour the console can show.
#include "core/formats/CramLayout.h"

#include <gtest/gtest.h>

#include "core/state/StateBuilders.h"

namespace {

// Genesis Plus GX's shifts: BBB0GGG0RRR0 to BBBGGGRRR.
std::uint16_t GenesisPlusGxPack(std::uint16_t d) {
    // Each mask keeps the three bits of one colour and its shift closes the gap the spare bit
    // left. For 0x0EA6, blue gives 0xE00 >> 3 = 0x1C0, green 0x0A0 >> 2 = 0x028 and red 0x006 >> 1
    // = 0x003, together 0x1EB.
    return static_cast<std::uint16_t>(((d & 0xE00) >> 3) | ((d & 0x0E0) >> 2) | ((d & 0x00E) >> 1));
}

TEST(CramLayout, BothNineBitLayoutsPackAsTheirEmulatorsDo) {
    // Eight levels for each of three channels make 512 words, few enough to try them all instead
    // of a sample.
    for (unsigned b = 0; b < 8; ++b)
        for (unsigned g = 0; g < 8; ++g)
            for (unsigned r = 0; r < 8; ++r) {
                // The levels go to bits 9-11, 5-7 and 1-3, so the low bit of each nibble stays
                // clear: b = 7, g = 5, r = 3 gives 0x0EA6.
                const auto word = static_cast<std::uint16_t>(b << 9 | g << 5 | r << 1);
                SCOPED_TRACE(word);
                EXPECT_EQ(StoredWordOf(word, CramLayout::Bgr9), GenesisPlusGxPack(word));
                EXPECT_EQ(StoredWordOf(word, CramLayout::Rgb9), state_test::MednafenPack(word));
                EXPECT_EQ(StoredWordOf(word, CramLayout::Md), word);
                // A stored word must fit its own layout and turn back into the word it came from,
                // so no layout may lose a bit of colour. Md stores the word unchanged.
                for (CramLayout layout : {CramLayout::Md, CramLayout::Bgr9, CramLayout::Rgb9}) {
                    EXPECT_TRUE(FitsLayout(StoredWordOf(word, layout), layout));
                    EXPECT_EQ(ColourWordOf(StoredWordOf(word, layout), layout), word);
                }
            }
}

TEST(CramLayout, SpareBitsTellWhatFits) {
    // A word fits md when it has no bit outside 0x0EEE, and a nine-bit layout when it has none
    // above 0x01FF. 0x00EE passes both tests, so fitting alone cannot tell which layout a word was
    // stored in; 0x1000 passes neither.
    const struct {
        std::uint16_t stored;
        bool md, nineBit;
    } cases[] = {
        {0x0000, true, true},  {0x00EE, true, true},  {0x01FF, false, true},  {0x0001, false, true},
        {0x0EEE, true, false}, {0x0200, true, false}, {0x1000, false, false}, {0xFFFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitsLayout(c.stored, CramLayout::Md), c.md) << c.stored;
        EXPECT_EQ(FitsLayout(c.stored, CramLayout::Bgr9), c.nineBit) << c.stored;
        EXPECT_EQ(FitsLayout(c.stored, CramLayout::Rgb9), c.nineBit) << c.stored;
    }
}

TEST(CramLayout, NamesRoundTrip) {
    // The order of the names is part of what is checked, and the list must be right before the
    // loop relies on it.
    ASSERT_EQ(CramLayoutNames(), (std::vector<std::string>{"md", "bgr9", "rgb9"}));
    for (const std::string& name : CramLayoutNames()) ASSERT_TRUE(CramLayoutFromName(name)) << name;
    EXPECT_EQ(CramLayoutFromName("bgr9"), CramLayout::Bgr9);
    EXPECT_EQ(CramLayoutFromName("packed9"), std::nullopt);
    // Layout names are matched in the case they are written in, unlike the format names, where
    // "MD" is found.
    EXPECT_EQ(CramLayoutFromName("MD"), std::nullopt);
    EXPECT_EQ(CramLayoutText(CramLayout::Rgb9), "9-bit RRRGGGBBB");
}

}  // namespace
