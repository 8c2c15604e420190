// How lines stand where no two differing colours of them lie side by side:
// stretches of one word (padding) and scattered colours, against the plain
// count at every address, in one buffer and through a file read in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>

#include "core/search/FileSearch.h"
#include "core/search/LineStanding.h"
#include "support/StoredLines.h"
#include "support/TempFile.h"

namespace {

using Words = LineWords;

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, const Words& words) {
    for (std::size_t i = 0; i < words.size(); ++i) StoreWord(bytes.data() + at + 2 * i, words[i], false);
}

Words MostlyOne(std::uint16_t word, std::initializer_list<std::pair<int, std::uint16_t>> others) {
    Words line(16, word);
    for (auto [i, w] : others) line[std::size_t(i)] = w;
    return line;
}

// The plain definition at even addresses: the most colours in place at any
// address (colours of the file as the console shows them), if at least the
// minimum; the first address with that many and how many have as many.
struct Plain {
    int best = 0;
    std::int64_t address = 0, count = 0;
    int padding = 0;  // the most in place inside a stretch of one stored word at least a line long
};
Plain Reference(const std::vector<std::uint8_t>& bytes, const Words& line, int minimum) {
    const int n = int(line.size());
    Plain plain;
    for (std::int64_t a = -2 * n + 2; a < std::int64_t(bytes.size()); a += 2) {
        int count = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t at = a + 2 * i;
            if (at >= 0 && at + 1 < std::int64_t(bytes.size()) &&
                FileColour(LoadWord(bytes.data() + at, false)) == SoughtColour(line[std::size_t(i)]))
                ++count;
        }
        if (count > plain.best) plain = {count, a, 0};
        plain.count += count == plain.best;
    }
    if (plain.best < std::min(minimum, n)) return {};
    for (std::size_t start = 0, at = 0; at + 1 < bytes.size(); at += 2) {
        const std::uint16_t word = LoadWord(bytes.data() + start, false);
        const bool last = at + 3 >= bytes.size() || LoadWord(bytes.data() + at + 2, false) != word;
        if (!last) continue;
        if (std::int64_t(at + 2 - start) >= 2 * n) {
            int many = 0;
            for (auto w : line) many += SoughtColour(w) == FileColour(word);
            plain.padding = std::max(plain.padding, many);
        }
        start = at + 2;
    }
    return plain;
}

TEST(LineStanding, MostlyOneWordAgainstPadding) {
    const Words blank = MostlyOne(0x0000, {{15, 0x0EEE}});
    const Words white = MostlyOne(0x0EEE, {{0, 0x0000}, {1, 0x0222}, {2, 0x0444}});
    struct Case {
        std::string name;
        Words line;
        std::vector<std::pair<std::size_t, Words>> stored;  // over 0x4000 bytes of $0000
        std::uint16_t fill = 0;                              // the padding all round, as stored
        LineStanding expected;
        bool odd = false;
    };
    const std::vector<Case> cases = {
        {"fifteen $0000 and one $0EEE against zeros", blank, {}, 0, {15, 15, 0x0000, 1, 0x4000, 0, 0, 0, 0}},
        {"the same against $FFFF, no colour", blank, {}, 0xFFFF, {}},
        // Zeros at odd addresses are the same bytes: one stretch still.
        {"against zeros, odd addresses too", blank, {}, 0, {15, 15, 0x0000, 1, 0x4000, 0, 0, 0, 0}, true},
        {"three stretches of zeros between code",
         blank,
         {{0x1000, Words(64, 0x4E75)}, {0x2FF0, Words(8, 0x4E71)}},
         0,
         {15, 15, 0x0000, 3, 0x4000 - 128 - 16, 0, 0, 0, 0}},
        {"white stored as $0FFF", white, {}, 0x0FFF, {13, 13, 0x0FFF, 1, 0x4000, 0, 0, 0, 0}},
        // A stretch shorter than a line is no padding: the address is told.
        {"eight zeros before code, the line's other colours nowhere",
         MostlyOne(0x0000, {{8, 0x0222}, {9, 0x0424}, {10, 0x0626}, {11, 0x0828},
                            {12, 0x0A2A}, {13, 0x0C2C}, {14, 0x0E2E}, {15, 0x0E4E}}),
         {{0, Words(0x1000, 0x4E75)}, {0x3000, Words(8, 0x0000)}},
         0x4E75,
         {8, 0, 0, 0, 0, 0, 0x3000, 0x00FF, 1}},
        // Nine zeros at the end of a stretch, three colours of the line apart past it: more than the stretch.
        {"a stretch and scattered colours past its end",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E0E, 0x0222, 0x0C0C, 0x0444, 0x0A0A, 0x0666, 0x0808},
         {{0, Words(0x118, 0x0000)}, {0x230, {0x4E75, 0x0222, 0x4E75, 0x0444, 0x4E75, 0x0666, 0x4E75}}},
         0xFFFF,
         {12, 9, 0x0000, 1, 0x230, 0, 0x21E, 0x55FF, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(0x4000);
        Put(bytes, 0, Words(0x2000, c.fill));
        for (const auto& [at, words] : c.stored) Put(bytes, at, words);
        FindOptions options;
        options.odd = c.odd;
        EXPECT_EQ(StandLines(bytes, {c.line}, options), std::vector<LineStanding>{c.expected});
    }
}

// Colours every other word: no two side by side, so no match, but eight in place.
TEST(LineStanding, ScatteredColoursAreCounted) {
    const Words line = MadeUpColours(3);
    std::vector<std::uint8_t> bytes(4096, 0xFF);
    for (int i = 0; i < 16; i += 2) Put(bytes, 0x300 + 2 * std::size_t(i), {line[std::size_t(i)]});
    for (int i = 1; i < 16; i += 2) Put(bytes, 0x901 + 2 * std::size_t(i), {line[std::size_t(i)]});
    EXPECT_TRUE(FindLines(bytes, {{line, {}}}, {})[0].matches.empty());
    struct Case {
        std::string name;
        int minimum;
        bool odd;
        LineStanding expected;
    };
    const Case cases[] = {
        {"eight in place", 8, false, {8, 0, 0, 0, 0, 0, 0x300, 0x5555, 1}},
        {"fewer than asked for", 9, false, {}},
        {"and as many at an odd address", 8, true, {8, 0, 0, 0, 0, 0, 0x300, 0x5555, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindOptions options;
        options.minColours = c.minimum;
        options.odd = c.odd;
        EXPECT_EQ(StandLines(bytes, {line}, options), std::vector<LineStanding>{c.expected});
    }
}

TEST(LineStanding, RandomFilesAgreeWithTheReference) {
    std::mt19937 rng(17);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Lines of few colours, files of stretches of them, lone words and noise.
        Words colours = {0x0000, 0x0EEE, std::uint16_t(rng() & 0x0EEE), std::uint16_t(rng() & 0x0EEE)};
        Words line;
        const int n = 2 + int(rng() % 15);
        for (int i = 0; i < n; ++i) line.push_back(colours[rng() % (rng() % 2 ? 2 : 4)] | (rng() % 4 ? 0 : 0x0111));
        std::vector<std::uint8_t> bytes(2 * (20 + rng() % 600));
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t words = std::min<std::size_t>(1 + rng() % 40, (bytes.size() - at) / 2);
            const int kind = int(rng() % 3);
            const std::uint16_t word = kind == 2 ? std::uint16_t(rng()) : colours[rng() % 4];
            for (std::size_t i = 0; i < words; ++i)
                Put(bytes, at + 2 * i, {kind == 1 ? colours[rng() % 4] : std::uint16_t(word | (rng() % 8 ? 0 : 1))});
            at += 2 * words;
        }
        FindOptions options;
        options.minColours = 1 + int(rng() % 12);
        const Plain plain = Reference(bytes, line, options.minColours);
        const LineStanding s = StandLines(bytes, {line}, options)[0];
        ASSERT_EQ(s.best, plain.best);
        EXPECT_EQ(s.padding, plain.padding);
        if (s.best > 0 && s.padding < s.best) {
            EXPECT_EQ(s.address, plain.address);
            EXPECT_EQ(s.count, plain.count);
        }
        // Read in pieces, and alongside the matches as a file read once is.
        const TempFile temp(bytes);
        const InputFile file(temp.path);
        EXPECT_EQ(StandInFile(file, {line}, options), std::vector<LineStanding>{s});
        const std::vector<std::vector<std::uint16_t>> lines = {line};
        EXPECT_EQ(FindInFile(file, {{line, {}}}, options, {}, &lines).standings, std::vector<LineStanding>{s});
    }
}

// Stretches and scattered colours astride the edges of the pieces a file is read in.
TEST(LineStanding, FileReadInPiecesTellsStretchesAcrossEdges) {
    const Words blank = MostlyOne(0x0000, {{15, 0x0EEE}});
    const Words line = MadeUpColours(5);
    std::vector<std::uint8_t> bytes(3 * SearchChunk + 100, 0xFF);
    Put(bytes, SearchChunk - 100, Words(200, 0x0000));      // one stretch astride the first edge
    Put(bytes, 2 * SearchChunk - 40, Words(40, 0x0000));    // and one astride the second
    for (int i = 0; i < 16; i += 2) Put(bytes, 2 * SearchChunk - 80 + 2 * std::size_t(i), {line[std::size_t(i)]});
    Put(bytes, bytes.size() - 8, Words(4, 0x0000));         // too short, at the end
    const TempFile temp(bytes);
    const auto standings = StandInFile(InputFile(temp.path), {blank, line}, {});
    EXPECT_EQ(standings, (std::vector<LineStanding>{
                             {15, 15, 0x0000, 2, 480, std::int64_t(SearchChunk) - 100, 0, 0, 0},
                             {8, 0, 0, 0, 0, 0, std::int64_t(2 * SearchChunk) - 80, 0x5555, 1},
                         }));
}

}  // namespace
