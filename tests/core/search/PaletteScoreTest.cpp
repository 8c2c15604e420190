// The palette score's cheap paths agree with the full one: counting distinct
// words without sorting, the shape worked out once, and runs without green
// taken as data without being split.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/search/PaletteScore.h"
#include "core/search/PaletteSplit.h"

namespace {

using Words = std::vector<std::uint16_t>;

// Colour words from a pool of poolSize, so that words repeat; green cleared
// when noGreen.
Words RandomColours(std::mt19937& random, std::size_t count, unsigned poolSize, bool noGreen) {
    Words pool;
    for (unsigned i = 0; i < poolSize; ++i)
        pool.push_back(std::uint16_t((random() & 0x0EEE) & (noGreen ? 0x0E0E : 0x0EEE)));
    pool.push_back(0);
    Words out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(pool[random() % pool.size()]);
    return out;
}

TEST(PaletteScore, DistinctWordsCountsEveryLength) {
    std::mt19937 random(7);
    for (std::size_t length : {0u, 1u, 2u, 15u, 16u, 24u, 25u, 64u, 65u, 1000u})
        for (unsigned pool : {1u, 5u, 40u, 4000u}) {
            Words words;
            for (std::size_t i = 0; i < length; ++i) words.push_back(std::uint16_t(random() % pool * 16411u));
            const std::set<std::uint16_t> unique(words.begin(), words.end());
            EXPECT_EQ(DistinctWords(words), std::int32_t(unique.size())) << length << " words from " << pool;
        }
    EXPECT_EQ(DistinctWords(Words{0xFFFF, 0, 0xFFFF, 0x8000}), 3);
}

TEST(PaletteScore, OneStepScoreAgreesWithTheTwoSteps) {
    std::mt19937 random(11);
    int palettes = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const auto length = std::size_t(ShortestPalette) + random() % (ColoursPerLine - ShortestPalette + 1);
        Words words = RandomColours(random, length, 2 + random() % 16, false);
        if (trial % 3 == 0)  // unused entries at the end
            for (std::size_t i = length - random() % 4; i < length; ++i) words[i] = 0;
        const int expected = MayScoreAsPalette(words) ? ScorePalette(words) : -1;
        EXPECT_EQ(ScoreIfMayBePalette(words), expected);
        palettes += expected >= PaletteScoreFloor;
    }
    EXPECT_GT(palettes, 100);  // the table reaches scores that make palettes
}

TEST(PaletteScore, WordsWithoutGreenAreData) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 5000; ++trial) {
        const auto length = std::size_t(ShortestPalette) + random() % (ColoursPerLine - ShortestPalette + 1);
        const Words words = RandomColours(random, length, 2 + random() % 16, true);
        EXPECT_LT(ScorePalette(words), PaletteScoreFloor);
    }
    // A run of them, tables and all, is one data row, as the split found it.
    const Words run = RandomColours(random, 3000, 12, true);
    const auto rows = SplitRun(run, 100);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, RowKind::Data);
    EXPECT_EQ(rows[0].address, 100);
    EXPECT_EQ(rows[0].length, 3000);
    EXPECT_EQ(rows[0].distinct, DistinctWords(run));
}

}  // namespace
