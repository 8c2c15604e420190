// Lines of a colour dump in a file: whole and partial matches, in one buffer
// and through a file read in pieces whose edges fall inside matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <string>

#include "core/search/FileSearch.h"
#include "core/search/LineFind.h"
#include "support/TempFile.h"

namespace {

using Words = std::vector<std::uint16_t>;

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, const Words& words, bool little = false) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[at + 2 * i] = little ? words[i] & 0xFF : words[i] >> 8;
        bytes[at + 2 * i + 1] = little ? words[i] >> 8 : words[i] & 0xFF;
    }
}

Words Line(std::uint16_t seed) {
    Words w;
    for (int i = 0; i < 16; ++i) w.push_back(std::uint16_t((seed + 0x0222 * i) & 0x0EEE));
    return w;
}

// The plain definition: at every address, the colours in place; a match
// needs two neighbouring ones that differ; the most distinct colours in place
// win, then the most colours; cycled when the others are the line's own.
std::vector<LineMatch> Reference(const std::vector<std::uint8_t>& bytes, const Words& line, int minimum, bool odd) {
    const int n = int(line.size());
    minimum = std::max(2, std::min(minimum, n));
    std::vector<std::pair<std::pair<int, int>, LineMatch>> all;
    for (std::int64_t a = -2 * n; a < std::int64_t(bytes.size()); a += odd ? 1 : 2) {
        std::uint16_t mask = 0;
        std::multiset<int> stored, sought;
        std::set<std::uint16_t> distinct;
        for (int i = 0; i < n; ++i) {
            const std::int64_t at = a + 2 * i;
            const bool inside = at >= 0 && at + 1 < std::int64_t(bytes.size());
            const int word = inside ? FileColour(std::uint16_t(bytes[at] << 8 | bytes[at + 1])) : -1;
            if (word == line[i]) {
                mask |= std::uint16_t(1u << i);
                distinct.insert(line[i]);
            } else {
                stored.insert(word);
                sought.insert(line[i]);
            }
        }
        bool pair = false;
        for (int i = 0; i + 1 < n; ++i) pair = pair || ((mask >> i & 3) == 3 && line[i] != line[i + 1]);
        if (pair && std::popcount(mask) >= minimum)
            all.push_back(
                {{int(distinct.size()), std::popcount(mask)}, {a, mask, stored.size() >= 2 && stored == sought}});
    }
    std::pair<int, int> best{0, 0};
    for (auto& m : all) best = std::max(best, m.first);
    std::vector<LineMatch> out;
    for (auto& m : all)
        if (m.first == best) out.push_back(m.second);
    return out;
}

std::vector<FindPattern> Patterns(const std::vector<Words>& lines, LevelChange change = {}) {
    std::vector<FindPattern> patterns;
    for (const Words& l : lines) patterns.push_back({l, change});
    return patterns;
}

std::uint16_t All(int n) { return std::uint16_t((1u << n) - 1); }
std::uint16_t Except(std::initializer_list<int> colours) {
    std::uint16_t mask = All(16);
    for (int c : colours) mask &= std::uint16_t(~(1u << c));
    return mask;
}

TEST(LineFind, Table) {
    const Words line = Line(0x0002);
    auto with = [&](std::initializer_list<std::pair<int, std::uint16_t>> changes) {
        Words w = line;
        for (auto [i, word] : changes) w[i] = word;
        return w;
    };
    struct Case {
        std::string name;
        std::int64_t at;
        Words stored;
        bool little;
        int best;
        std::int64_t start;  // where colour 0 would lie
        std::uint16_t inPlace;
        std::uint16_t stray = 0;  // in place with the bit below a level set in the file
    };
    const std::vector<Case> cases = {
        {"whole at 0", 0, line, false, 16, 0, All(16)},
        {"whole near the end", 4096 - 32, line, false, 16, 4096 - 32, All(16)},
        {"colour 0 differs", 200, with({{0, 0x0E0E}}), false, 15, 200, Except({0})},
        {"colour 0 not stored, the line before the file", 0, Words(line.begin() + 1, line.end()), false, 15, -2,
         Except({0})},
        {"one colour changed", 300, with({{9, 0x0E0E}}), false, 15, 300, Except({9})},
        {"four cycling colours in the middle", 600, with({{6, 0x0E0E}, {7, 0x0C0C}, {8, 0x0A0A}, {9, 0x0808}}), false,
         12, 600, Except({6, 7, 8, 9})},
        {"every other colour", 800, with({{1, 0x0E0E}, {3, 0x0E0E}, {5, 0x0E0E}, {7, 0x0E0E}, {9, 0x0E0E}}), false, 11,
         800, Except({1, 3, 5, 7, 9})},
        {"nine words from the middle", 1000, Words(line.begin() + 3, line.begin() + 12), false, 9, 994,
         std::uint16_t(All(12) & ~All(3))},
        {"little-endian file", 64, line, true, 16, 64, All(16)},
        // Games store 4-bit channels ($0FFF for white); the console drops the low bit.
        {"the bit below each level stored", 400, with({{2, line[2] | 0x0111}, {5, line[5] | 0x0100}}), false, 16, 400,
         All(16), 0x0024},
        {"the same, little-endian", 400, with({{2, line[2] | 0x0111}, {5, line[5] | 0x0010}}), true, 16, 400, All(16),
         0x0024},
        {"a word with a top bit set is no colour", 500, with({{4, line[4] | 0x1000}}), false, 15, 500, Except({4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(4096, 0xFF);
        Put(bytes, std::size_t(c.at), c.stored, c.little);
        FindOptions options;
        options.littleEndian = c.little;
        const auto results = FindLines(bytes, Patterns({line}), options);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].best, c.best);
        EXPECT_EQ(results[0].count, 1);
        EXPECT_EQ(results[0].matches, (std::vector<LineMatch>{{c.start, c.inPlace, false, c.stray}}));
    }
}

// Colour memory keeps only the level bits: a dump's words are sought by them,
// whatever else the game wrote (a fade that steps by $0111, a stray top bit).
TEST(LineFind, DumpWordsAreSoughtByTheirLevels) {
    const Words line = Line(0x0004);
    std::vector<std::uint8_t> bytes(1024, 0x99);
    Put(bytes, 0x100, line);
    Words written = line;
    for (int i = 0; i < 16; i += 3) written[i] |= i % 2 ? 0x0111 : 0xF001;
    Words flat = {0x0000, 0x0001, 0x0010, 0x0100, 0x1000, 0x0111};  // one colour, black, as shown
    const auto results = FindLines(bytes, Patterns({written, flat}), {});
    EXPECT_EQ(results[0].matches, (std::vector<LineMatch>{{0x100, All(16)}}));
    EXPECT_FALSE(results[1].sought);
}

TEST(LineFind, ShortPartsAndBlankLinesAreNotReported) {
    const Words line = Line(0x0004);
    std::vector<std::uint8_t> bytes(512, 0);
    Put(bytes, 100, Words(line.begin(), line.begin() + 7));  // 7 < 8
    const auto results = FindLines(bytes, Patterns({line, Words(16, 0)}), {});
    EXPECT_TRUE(results[0].sought);
    EXPECT_EQ(results[0].best, 0);
    EXPECT_FALSE(results[1].sought);
    EXPECT_EQ(results[1].best, 0);
}

TEST(LineFind, EveryWholeCopyIsCountedAndListedInOrder) {
    const Words line = Line(0x0006);
    std::vector<std::uint8_t> bytes(8192, 0x11);
    for (std::size_t at : {10, 500, 502 + 32, 8192 - 32}) Put(bytes, at, line);
    const auto results = FindLines(bytes, Patterns({line}), {});
    EXPECT_EQ(results[0].count, 4);
    EXPECT_EQ(results[0].matches,
              (std::vector<LineMatch>{{10, All(16)}, {500, All(16)}, {534, All(16)}, {8160, All(16)}}));
}

TEST(LineFind, RandomFilesAgreeWithTheReference) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const Words line = Line(std::uint16_t(rng()));
        std::vector<std::uint8_t> bytes(300 + rng() % 3000);
        for (auto& b : bytes) b = std::uint8_t(rng() % 3 == 0 ? rng() : 0);
        // Pieces of the line, some whole, at random even addresses.
        for (int k = 0; k < 6; ++k) {
            const int s = rng() % 16, len = 1 + rng() % (16 - s);
            const std::size_t at = 2 * (rng() % ((bytes.size() - 32) / 2));
            Put(bytes, at, Words(line.begin() + s, line.begin() + s + len));
        }
        FindOptions options;
        options.minColours = 1 + rng() % 12;
        options.odd = round % 2 == 1;
        if (options.odd) Put(bytes, 1 + 2 * (rng() % ((bytes.size() - 34) / 2)), line);
        const auto results = FindLines(bytes, Patterns({line}), options);
        const auto expected = Reference(bytes, line, options.minColours, options.odd);
        EXPECT_EQ(results[0].matches, expected) << "round " << round;
    }
}

// Of several partial matches, the one with the most distinct colours in place
// wins (a line's unused entries are $0000, as is much of a file), and one
// whose other colours are the line's own in another order says so.
TEST(LineFind, WhichPartialMatchWins) {
    Words line(8, 0);
    for (int i = 0; i < 8; ++i) line.push_back(std::uint16_t(0x0222 + 0x0202 * i) & 0x0EEE);
    Words zeros(line.begin(), line.begin() + 9);  // eight $0000 and one colour: 9 in place, 2 distinct
    Words colours = line;                         // the eight colours: 8 in place, 8 distinct
    std::fill(colours.begin(), colours.begin() + 8, 0x1111);
    Words cycled = line;
    std::rotate(cycled.begin() + 10, cycled.begin() + 11, cycled.begin() + 14);  // 10 11 12 13 -> 11 12 13 10
    struct Case {
        std::string name;
        std::vector<std::pair<std::size_t, Words>> stored;
        LineMatch expected;
    };
    const std::vector<Case> cases = {
        {"distinct colours over repeated ones", {{0x100, zeros}, {0x400, colours}}, {0x400, std::uint16_t(0xFF00)}},
        {"the line's own colours cycled", {{0x200, cycled}}, {0x200, Except({10, 11, 12, 13}), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(4096, 0xFF);
        for (const auto& [at, words] : c.stored) Put(bytes, at, words);
        const auto results = FindLines(bytes, Patterns({line}), {});
        EXPECT_EQ(results[0].matches, std::vector<LineMatch>{c.expected});
    }
}

TEST(LineFind, LevelChanges) {
    struct Case {
        LevelChange change;
        std::uint16_t word, shows;
    };
    const Case cases[] = {
        {{}, 0x0ECA, 0x0ECA},
        {{LevelChange::Down, 1}, 0x0ECA, 0x0CA8},
        {{LevelChange::Down, 3}, 0x0ECA, 0x0864},  // 7,6,5 -> 4,3,2
        {{LevelChange::Down, 6}, 0x0ECA, 0x0200},  // never below 0
        {{LevelChange::Halved}, 0x0ECA, 0x0664},   // 7,6,5 -> 3,3,2
        {{LevelChange::Halved}, 0x0222, 0x0000},
        {{LevelChange::Down, 1}, 0x1ECA, 0xFFFF},  // no colour
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyChange(c.change, c.word), c.shows) << std::hex << c.word;
}

// A faded or dimmed line in the dump matches the stored line through the change.
TEST(LineFind, ChangedLinesMatchThroughTheirChange) {
    // Colours in no order, so a changed line is no shifted copy of the stored one.
    std::mt19937 rng(7);
    Words stored;
    for (int i = 0; i < 16; ++i) stored.push_back(std::uint16_t(rng()) & 0x0EEE);
    std::vector<std::uint8_t> bytes(2048, 0x77);
    Put(bytes, 640, stored);
    for (LevelChange change :
         {LevelChange{LevelChange::Down, 1}, LevelChange{LevelChange::Down, 2}, LevelChange{LevelChange::Halved, 0}}) {
        SCOPED_TRACE(int(change.kind) * 10 + change.levels);
        Words shown;
        for (auto w : stored) shown.push_back(ApplyChange(change, w));
        const auto results = FindLines(bytes, {{shown, {}}, {shown, change}}, {});
        EXPECT_LT(results[0].best, 8);  // as it is: (almost) nothing in place
        EXPECT_EQ(results[1].matches, (std::vector<LineMatch>{{640, All(16)}}));
    }
}

TEST(LineFind, OddAddressesOnlyWhenAsked) {
    const Words line = Line(0x000C);
    std::vector<std::uint8_t> bytes(1024, 0x99);
    Put(bytes, 301, line);
    FindOptions options;
    EXPECT_EQ(FindLines(bytes, Patterns({line}), options)[0].best, 0);
    options.odd = true;
    EXPECT_EQ(FindLines(bytes, Patterns({line}), options)[0].matches, (std::vector<LineMatch>{{301, All(16)}}));
}

// Padding holds most colours of a line of mostly $0000 at every address: no
// match without two neighbouring colours in place that differ.
TEST(LineFind, PaddingIsNoMatchForALineOfMostlyOneWord) {
    Words line(16, 0);
    line[15] = 0x0EEE;
    std::vector<std::uint8_t> zeros(1 << 16, 0);
    EXPECT_EQ(FindLines(zeros, Patterns({line}), {})[0].best, 0);
    Put(zeros, 5000, line);
    const auto results = FindLines(zeros, Patterns({line, line}), {});
    for (const LineResult& r : results) {
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.matches, (std::vector<LineMatch>{{5000, All(16)}}));
    }
}

TEST(LineFind, FileReadInPiecesFindsMatchesAcrossEveryEdge) {
    const Words line = Line(0x0008);
    // Copies straddling each multiple of the piece size, at every offset around it.
    std::vector<std::uint8_t> bytes(4 * SearchChunk + 100, 0x33);
    std::vector<LineMatch> expected;
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        const std::size_t edge = piece * SearchChunk;
        const std::size_t at = edge - 2 * (piece * 5 % 17);
        if (at + 32 > bytes.size()) continue;
        Put(bytes, at, line);
        expected.push_back({std::int64_t(at), All(16)});
    }
    const TempFile temp(bytes);
    const auto results = FindInFile(InputFile(temp.path), Patterns({line}), {}).results;
    EXPECT_EQ(results[0].matches, expected);
}

// A file whose size is a whole number of pieces: the last piece must still
// look at the sample points of its last 32 bytes.
TEST(LineFind, LineAtTheEndOfAFileOfWholePieces) {
    const Words line = Line(0x000A);
    std::vector<std::uint8_t> bytes(2 * SearchChunk, 0x55);
    Put(bytes, bytes.size() - 32, line);
    const TempFile temp(bytes);
    const auto results = FindInFile(InputFile(temp.path), Patterns({line}), {}).results;
    EXPECT_EQ(results[0].matches, (std::vector<LineMatch>{{std::int64_t(bytes.size()) - 32, All(16)}}));
}

TEST(InputFile, MissingFileAndFolderAreRefused) {
    try {
        InputFile file("/nonexistent/x.bin");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, "No such file or directory");
    }
    try {
        InputFile file("/tmp");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, "Is a directory");
    }
}

}  // namespace
