// Lines of a colour dump in a file: whole and partial matches, in one buffer
// and through a file read in pieces whose edges fall inside matches.
#include <gtest/gtest.h>

#include <random>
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

// The plain definition: every alignment, every start.
std::vector<LineMatch> Reference(const std::vector<std::uint8_t>& bytes, const Words& line, int minimum) {
    std::vector<LineMatch> all;
    const int n = int(line.size());
    minimum = std::min(minimum, n);
    for (std::size_t a = 0; a + 1 < bytes.size(); a += 2)
        for (int s = 0; s < n; ++s) {
            auto match = [&](std::size_t at, int i) {
                return at + 1 < bytes.size() && i < n && std::uint16_t(bytes[at] << 8 | bytes[at + 1]) == line[i];
            };
            // Only maximal matches: not extendable to the left.
            if (a >= 2 && s > 0 && match(a - 2, s - 1)) continue;
            int m = 0;
            while (match(a + 2 * m, s + m)) ++m;
            if (m >= minimum) all.push_back({std::int64_t(a), s, m});
        }
    int best = 0;
    for (auto& m : all) best = std::max(best, m.length);
    std::vector<LineMatch> out;
    for (auto& m : all)
        if (m.length == best) out.push_back(m);
    return out;
}

std::vector<LineMatch> Sorted(std::vector<LineMatch> m) {
    std::sort(m.begin(), m.end(),
              [](auto& a, auto& b) { return std::tie(a.address, a.first) < std::tie(b.address, b.first); });
    return m;
}

TEST(LineFind, Table) {
    const Words line = Line(0x0002);
    Words missingFirst = line;
    missingFirst[0] = 0x0E0E;  // colour 0 not stored
    Words middle(line.begin() + 3, line.begin() + 12);
    struct Case {
        std::string name;
        std::size_t at;
        Words stored;
        bool little;
        int best;
        int first;
    };
    const std::vector<Case> cases = {
        {"whole at 0", 0, line, false, 16, 0},
        {"whole near the end", 4096 - 32, line, false, 16, 0},
        {"colour 0 differs", 200, missingFirst, false, 15, 1},
        {"nine words from the middle", 1000, middle, false, 9, 3},
        {"little-endian file", 64, line, true, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(4096, 0xFF);
        Put(bytes, c.at, c.stored, c.little);
        FindOptions options;
        options.littleEndian = c.little;
        const auto results = FindLines(bytes, {line}, options);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].bestLength, c.best);
        ASSERT_EQ(results[0].matches.size(), 1u);
        EXPECT_EQ(results[0].matches[0].first, c.first);
        EXPECT_EQ(results[0].matches[0].address, std::int64_t(c.at) + (c.best < 16 && c.first == 1 ? 2 : 0));
    }
}

TEST(LineFind, ShortPartsAndBlankLinesAreNotReported) {
    const Words line = Line(0x0004);
    std::vector<std::uint8_t> bytes(512, 0);
    Put(bytes, 100, Words(line.begin(), line.begin() + 7));  // 7 < 8
    const auto results = FindLines(bytes, {line, Words(16, 0)}, {});
    EXPECT_EQ(results[0].bestLength, 0);
    EXPECT_TRUE(results[1].blank);
    EXPECT_EQ(results[1].bestLength, 0);
}

TEST(LineFind, EveryWholeCopyIsCountedAndListedInOrder) {
    const Words line = Line(0x0006);
    std::vector<std::uint8_t> bytes(8192, 0x11);
    for (std::size_t at : {10, 500, 502 + 32, 8192 - 32}) Put(bytes, at, line);
    const auto results = FindLines(bytes, {line}, {});
    EXPECT_EQ(results[0].count, 4);
    EXPECT_EQ(Sorted(results[0].matches),
              (std::vector<LineMatch>{{10, 0, 16}, {500, 0, 16}, {534, 0, 16}, {8160, 0, 16}}));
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
        options.minLength = 1 + rng() % 12;
        const auto results = FindLines(bytes, {line}, options);
        const auto expected = Reference(bytes, line, options.minLength);
        EXPECT_EQ(Sorted(results[0].matches), expected) << "round " << round;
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
        expected.push_back({std::int64_t(at), 0, 16});
    }
    const TempFile temp(bytes);
    const auto results = FindInFile(InputFile(temp.path), {line}, {}).results;
    EXPECT_EQ(Sorted(results[0].matches), expected);
}

// A file whose size is a whole number of pieces: the last piece must still
// look at the sample points of its last 32 bytes.
TEST(LineFind, LineAtTheEndOfAFileOfWholePieces) {
    const Words line = Line(0x000A);
    std::vector<std::uint8_t> bytes(2 * SearchChunk, 0x55);
    Put(bytes, bytes.size() - 32, line);
    const TempFile temp(bytes);
    const auto results = FindInFile(InputFile(temp.path), {line}, {}).results;
    EXPECT_EQ(results[0].matches, (std::vector<LineMatch>{{std::int64_t(bytes.size()) - 32, 0, 16}}));
}

TEST(InputFile, MissingFileAndFolderAreRefused) {
    try {
        InputFile file("/nonexistent/x.bin");
        FAIL();
    } catch (const InputFileError& e) {
        EXPECT_EQ(e.reason, "No such file or directory");
    }
    try {
        InputFile file("/tmp");
        FAIL();
    } catch (const InputFileError& e) {
        EXPECT_EQ(e.reason, "Is a directory");
    }
}

}  // namespace
