// find's first test over a file, on each kernel this processor runs, against
// its word-by-word definition; and what find finds, the same on every kernel.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/search/ColourPairs.h"
#include "core/search/LineFind.h"
#include "core/search/ScanKernel.h"
#include "support/StoredLines.h"

namespace {

// Runs f on each kernel this processor runs, forced as CROMLET_SCAN_KERNEL would.
template <typename F>
void OnEachKernel(F f) {
    const ScanKernel before = ActiveScanKernel();
    for (ScanKernel kernel : RunnableScanKernels()) {
        SCOPED_TRACE(std::string(ScanKernelName(kernel)));
        UseScanKernel(kernel);
        f();
    }
    UseScanKernel(before);
}

// The pairs from `from` below limit that pass, the kernel's and then word by word.
std::vector<std::int64_t> Pairs(const std::vector<std::uint8_t>& bytes, std::int64_t from, std::int64_t limit,
                                const ColourSet& set, bool little) {
    std::vector<std::int64_t> out;
    const PairVisit visit = [](void* c, std::int64_t at) { static_cast<std::vector<std::int64_t>*>(c)->push_back(at); };
    const std::int64_t end = std::int64_t(bytes.size());
    std::int64_t at = FindColourPairs(bytes.data(), from, limit, end, set, little, visit, &out);
    EXPECT_EQ((at - from) % 2, 0);
    for (; at < limit; at += 2)
        if (SoughtPair(bytes.data() + at, set, little)) out.push_back(at);
    return out;
}

TEST(ColourPairs, EachKernelAgreesWithTheDefinition) {
    std::mt19937 rng(23);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Words of a few colours, some with the bit below a level, some with
        // a top bit, repeated or not; a set holding some of those colours.
        std::vector<std::uint16_t> palette;
        for (int i = 0; i < 6; ++i) palette.push_back(std::uint16_t(rng()) & 0x0EEE);
        ColourSet set;
        for (auto c : palette)
            if (rng() % 3) set.Add(c);
        if (round % 7 == 0)
            for (std::uint16_t c = 0; c < 0x1000; c += 2) set.Add(c & 0x0EEE);  // every colour
        std::vector<std::uint8_t> bytes(2 * (1 + rng() % 400) + rng() % 2);
        std::uint16_t word = 0;
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            if (rng() % 4) {
                word = palette[rng() % palette.size()];
                if (rng() % 5 == 0) word |= std::uint16_t(0x0111 & rng());
                if (rng() % 9 == 0) word |= std::uint16_t(0x1000 << (rng() % 4));
                if (rng() % 11 == 0) word = std::uint16_t(rng());
            }
            StoreWord(bytes.data() + at, word, false);
        }
        const bool little = round % 2;
        const std::int64_t from = std::int64_t(rng() % 4);
        const std::int64_t limit = std::max<std::int64_t>(from, std::int64_t(bytes.size()) - 3 - std::int64_t(rng() % 70));
        std::vector<std::int64_t> expected;
        for (std::int64_t at = from; at < limit; at += 2)
            if (SoughtPair(bytes.data() + at, set, little)) expected.push_back(at);
        OnEachKernel([&] { EXPECT_EQ(Pairs(bytes, from, limit, set, little), expected); });
    }
}

// A colour and the same with every spare bit: the set sees the colour, the top bits make it none.
TEST(ColourPairs, WhatTheSetHolds) {
    ColourSet set;
    set.Add(0x0A4C);
    EXPECT_TRUE(set.Has(FileColour(0x0A4C)));
    EXPECT_TRUE(set.Has(FileColour(0x0B5D)));
    EXPECT_FALSE(set.Has(FileColour(0x1A4C)));
    EXPECT_FALSE(set.Has(FileColour(0x0A4E)));
    EXPECT_FALSE(set.Has(FileColour(0x0C4A)));
}

TEST(ColourPairs, FindIsTheSameOnEachKernel) {
    std::mt19937 rng(29);
    std::vector<FindPattern> patterns;
    for (int l = 0; l < 4; ++l) patterns.push_back({MadeUpColours(l + 20), {}});
    patterns.push_back({Shown(MadeUpColours(30), {LevelChange::Down, 2}), {LevelChange::Down, 2}});
    std::vector<std::uint8_t> bytes(1 << 16);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const auto& line = patterns[rng() % patterns.size()].words;
        StoreWord(bytes.data() + at, rng() % 3 ? line[rng() % 16] | (rng() % 4 ? 0 : 0x0111) : std::uint16_t(rng()),
                  false);
    }
    for (std::size_t k = 0; k < 40; ++k) {
        const std::size_t at = 2 * (rng() % (bytes.size() / 2 - 16));
        const LineWords& line = k % 5 == 4 ? MadeUpColours(30) : patterns[k % 4].words;
        for (int i = 0; i < 16; ++i)
            if (rng() % 4) StoreWord(bytes.data() + at + 2 * std::size_t(i), line[std::size_t(i)], false);
    }
    FindOptions options;
    options.odd = true;
    const ScanKernel before = ActiveScanKernel();
    UseScanKernel(RunnableScanKernels().front());
    const auto expected = FindLines(bytes, patterns, options);
    UseScanKernel(before);
    OnEachKernel([&] {
        const auto results = FindLines(bytes, patterns, options);
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            EXPECT_EQ(results[p].best, expected[p].best);
            EXPECT_EQ(results[p].count, expected[p].count);
            EXPECT_EQ(results[p].matches, expected[p].matches);
        }
    });
}

}  // namespace
