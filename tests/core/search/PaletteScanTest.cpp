// Runs of colour words: a table of small streams, then random streams fed in
// pieces of every size, split and joined, on every kernel, against a
// word-by-word reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/search/FileSearch.h"
#include "core/search/PaletteScan.h"
#include "core/search/ScanKernel.h"
#include "core/search/ScanStreams.h"
#include "support/TempFile.h"

namespace {

using namespace scan_test;

std::vector<std::uint16_t> Ramp(int n) {
    std::vector<std::uint16_t> w;
    for (int i = 0; i < n; ++i) w.push_back(std::uint16_t(((i % 8) << 1) | (((i / 8) % 8) << 5)));
    return w;
}

struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    ScanOptions options;
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;  // address, length
};

TEST(PaletteScan, Table) {
    auto ramp16 = Ramp(16);
    auto withBad = ramp16;
    withBad.insert(withBad.begin(), 0xFFFF);
    withBad.push_back(0x1000);
    std::vector<std::uint16_t> repeated(40, 0x0EEE);
    auto padThenRamp = std::vector<std::uint16_t>(100, 0);
    padThenRamp.insert(padThenRamp.end(), ramp16.begin(), ramp16.end());
    auto split = Ramp(10);
    split.push_back(0x0001);
    split.insert(split.end(), ramp16.begin(), ramp16.end());
    auto oddBytes = Bytes(ramp16, false, 1);
    const std::vector<Case> cases = {
        {"empty", {}, {}, {}},
        {"one byte", {0x00}, {}, {}},
        {"exactly sixteen", Bytes(ramp16), {}, {{0, 16}}},
        {"fifteen is too short", Bytes(Ramp(15)), {}, {}},
        {"min 15 takes fifteen", Bytes(Ramp(15)), {15, false, false}, {{0, 15}}},
        {"between bad words", Bytes(withBad), {}, {{2, 16}}},
        {"one repeated word", Bytes(repeated), {}, {}},
        {"padding then palette is one run", Bytes(padThenRamp), {}, {{0, 116}}},
        {"a spare bit ends a run", Bytes(split), {8, false, false}, {{0, 10}, {22, 16}}},
        {"odd address skipped", oddBytes, {}, {}},
        {"odd address with odd", oddBytes, {16, false, true}, {{1, 16}}},
        {"little-endian words", Bytes(ramp16, true), {16, true, false}, {{0, 16}}},
        {"little-endian read as big", Bytes(ramp16, true), {}, {}},
        {"128 words cross blocks", Bytes(Ramp(128)), {}, {{0, 128}}},
        {"trailing odd byte",
         [&] {
             auto b = Bytes(ramp16);
             b.push_back(0);
             return b;
         }(),
         {},
         {{0, 16}}},
    };
    OnEveryKernel([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto runs = Sorted(ScanBytes(c.bytes, c.options));
            ASSERT_EQ(runs.size(), c.expected.size());
            for (std::size_t i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i].address, c.expected[i].first);
                EXPECT_EQ(runs[i].length, c.expected[i].second);
            }
            EXPECT_EQ(runs, Reference(c.bytes, c.options));
        }
    });
}

TEST(PaletteScan, DistinctCountsColours) {
    auto words = Ramp(16);
    words.insert(words.end(), {words[0], words[1], 0x0000});
    OnEveryKernel([&] {
        const auto runs = ScanBytes(Bytes(words), {});
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].length, 19);
        EXPECT_EQ(runs[0].distinct, 16);
    });
}

// Runs thousands of words long, as sparse tiles and long ramps are, holding
// every colour or few, $0000 or none, in both byte orders.
TEST(PaletteScan, LongRunsCountEveryColourOnce) {
    std::mt19937 rng(11);
    std::vector<std::uint16_t> words;
    for (int run = 0; run < 24; ++run) {
        const int n = 500 + int(rng() % 6000);
        const int colours = std::min(512, 2 + run * 23);
        const bool zeros = run % 2 == 0;
        for (int i = 0; i < n; ++i) {
            std::uint16_t w = ColourOf(int(rng() % unsigned(colours)));
            if (zeros && rng() % 4 != 0) w = 0;
            if (rng() % 5 == 0 && !words.empty()) w = words.back();
            words.push_back(w);
        }
        words.push_back(0x1000);
    }
    for (bool little : {false, true}) {
        const auto bytes = Bytes(words, little);
        ScanOptions options;
        options.littleEndian = little;
        const auto expected = Reference(bytes, options);
        ASSERT_EQ(expected.size(), 24u);
        EXPECT_GT(expected.back().distinct, 400);  // some of the colour marks were already set
        OnEveryKernel([&] { EXPECT_EQ(Sorted(ScanBytes(bytes, options)), expected); });
    }
}

// Hundreds of two-colour runs in one stream, no two within 500 runs of each
// other sharing their second colour, so one left over from an earlier run would show.
TEST(PaletteScan, ColoursOfEarlierRunsDoNotCount) {
    std::vector<std::uint16_t> words;
    for (int r = 0; r < 1200; ++r) {
        for (int i = 0; i < 16; ++i) words.push_back(i % 2 ? ColourOf(r % 509) : 0x0EEE);
        words.push_back(0xFFFF);
    }
    const auto bytes = Bytes(words);
    OnEveryKernel([&] {
        for (std::size_t piece : {bytes.size(), std::size_t(1000)}) {
            std::vector<PaletteRun> runs;
            PaletteScanner scanner({}, [&](const PaletteRun& run) { runs.push_back(run); });
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                scanner.Feed(std::span(bytes).subspan(at, std::min(bytes.size() - at, piece)));
            scanner.Finish();
            ASSERT_EQ(runs.size(), 1200u);
            for (std::size_t r = 0; r < runs.size(); ++r) ASSERT_EQ(runs[r].distinct, 2) << "run " << r;
            EXPECT_EQ(runs, Reference(bytes, {}));
        }
    });
}

TEST(PaletteScan, PiecesOfAnySizeGiveTheSameRuns) {
    OnEveryKernel([] {
        std::mt19937 rng(7);
        for (int round = 0; round < 60; ++round) {
            const auto bytes = Mixed(rng, 200 + rng() % 5000);
            const ScanOptions options = RandomOptions(rng);
            const auto expected = Reference(bytes, options);
            ASSERT_EQ(Sorted(ScanBytes(bytes, options)), expected) << "round " << round;
            // Pieces of 1, 2, 3, 63, 64, 65 bytes and random sizes.
            for (std::size_t piece : {1, 2, 3, 63, 64, 65, 0}) {
                std::vector<PaletteRun> runs;
                PaletteScanner scanner(options, [&](const PaletteRun& r) { runs.push_back(r); });
                std::size_t at = 0;
                while (at < bytes.size()) {
                    const std::size_t n = std::min(bytes.size() - at, piece ? piece : 1 + rng() % 300);
                    scanner.Feed(std::span(bytes).subspan(at, n));
                    at += n;
                }
                scanner.Finish();
                ASSERT_EQ(Sorted(runs), expected) << "round " << round << " piece " << piece;
            }
        }
    });
}

// The bytes scanned in two parts, the second by a scanner of its own as
// another thread would, then joined and fed on: the runs of the whole,
// wherever the split falls and whichever parity it cuts.
TEST(PaletteScan, SplitAnywhereAndJoinedGivesTheSameRuns) {
    OnEveryKernel([] {
        std::mt19937 rng(13);
        for (int round = 0; round < 30; ++round) {
            const auto bytes = Mixed(rng, 300 + rng() % 3000);
            const ScanOptions options = RandomOptions(rng);
            const auto expected = Reference(bytes, options);
            for (std::size_t split = 1; split + 1 < bytes.size(); split += 1 + rng() % 29) {
                // The second part fed none, one, two or three bytes, or more.
                const std::size_t r = rng() % 7;
                const std::size_t rest =
                    std::min(bytes.size(), r < 4 ? split + r : split + (bytes.size() - split) * (r - 3) / 4);
                std::vector<PaletteRun> runs;
                PaletteScanner scanner(options, [&](const PaletteRun& r) { runs.push_back(r); });
                scanner.Feed(std::span(bytes).first(split));
                PaletteScanner later(options, std::int64_t(split), bytes[split - 1]);
                later.Feed(std::span(bytes).subspan(split, rest - split));
                scanner.Join(later);
                scanner.Feed(std::span(bytes).subspan(rest));
                scanner.Finish();
                ASSERT_EQ(Sorted(runs), expected) << "round " << round << " split " << split << " rest " << rest;
            }
        }
    });
}

// Long stretches are scanned on two threads; runs across the middle, one at
// even and one at odd addresses, come out whole, and pieces fed after go on.
// The length to split from is lowered so a small stretch is split.
TEST(PaletteScan, LongStretchOnTwoThreadsGivesTheSameRuns) {
    constexpr std::size_t splitFrom = 16 << 10;
    std::mt19937 rng(17);
    auto bytes = Mixed(rng, splitFrom + 4096);
    const std::size_t middle = bytes.size() / 2;
    for (std::size_t i = 0; i < 200; ++i) {
        const auto even = ColourOf(int(i * 7 % 512)), odd = ColourOf(int(i * 11 % 512));
        bytes[middle - 200 + 2 * i] = std::uint8_t(even >> 8);
        bytes[middle - 199 + 2 * i] = std::uint8_t(even);
        bytes[middle - 5000 + 2 * i + 1] = std::uint8_t(odd >> 8);
        bytes[middle - 5000 + 2 * i + 2] = std::uint8_t(odd);
    }
    ScanOptions options;
    options.odd = true;
    options.pieces.splitFrom = splitFrom;
    const auto expected = Reference(bytes, options);
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const PaletteRun& run) {
        return run.address < std::int64_t(middle) && run.address + 2 * run.length > std::int64_t(middle);
    }));
    OnEveryKernel([&] {
        EXPECT_EQ(Sorted(ScanBytes(bytes, options)), expected);
        std::vector<PaletteRun> runs;
        PaletteScanner scanner(options, [&](const PaletteRun& r) { runs.push_back(r); });
        scanner.Feed(std::span(bytes).first(1001));
        scanner.Feed(std::span(bytes).subspan(1001, splitFrom + 1));
        scanner.Feed(std::span(bytes).subspan(splitFrom + 1002));
        scanner.Finish();
        EXPECT_EQ(Sorted(runs), expected);
    });
}

// A file long enough is read and scanned in two halves side by side, cut at
// a whole piece; small pieces and a low length to split from make a small
// file long enough.
TEST(PaletteScan, LongFileScannedInHalvesGivesTheSameRuns) {
    const PieceSettings pieces{256, 4096};
    std::mt19937 rng(19);
    auto bytes = Mixed(rng, pieces.splitFrom + 3 * pieces.piece + 7);
    const std::size_t split = bytes.size() / 2 / pieces.piece * pieces.piece;
    for (std::size_t i = 0; i < 100; ++i) {  // a run at odd addresses across the split
        const auto word = ColourOf(int(i * 13 % 512));
        bytes[split - 101 + 2 * i] = std::uint8_t(word >> 8);
        bytes[split - 100 + 2 * i] = std::uint8_t(word);
    }
    const TempFile temp(bytes);
    ScanOptions options;
    options.odd = true;
    options.pieces = pieces;
    std::int64_t done = 0;
    const auto scanned = ScanFile(InputFile(temp.path), options, [&](std::int64_t d) {
        EXPECT_GE(d, done);
        done = d;
    });
    EXPECT_FALSE(scanned.stopped);
    EXPECT_EQ(done, std::int64_t(bytes.size()));
    EXPECT_EQ(Sorted(scanned.runs), Reference(bytes, options));
}

TEST(PaletteScan, PaletteScoresAboveTileDataAndPadding) {
    // A 16-colour ramp against sparse tile words and a table of two values.
    std::vector<std::uint16_t> palette = {0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE,
                                          0x0002, 0x0004, 0x0006, 0x0008, 0x000A, 0x000C, 0x000E, 0x0E00};
    std::vector<std::uint16_t> tiles;
    for (int i = 0; i < 32; ++i) tiles.push_back(i % 2 ? 0x0000 : std::uint16_t(0x0020 * (i % 4) + 0x0002));
    std::vector<std::uint16_t> table;
    for (int i = 0; i < 32; ++i) table.push_back(i % 2 ? 0x0100 - 0x0100 : 0x0040);
    const auto p = ScanBytes(Bytes(palette), {}), t = ScanBytes(Bytes(tiles), {}), s = ScanBytes(Bytes(table), {});
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_GE(p[0].score, 70);
    EXPECT_LT(t[0].score, 50);
    EXPECT_LT(s[0].score, 50);
}

}  // namespace
