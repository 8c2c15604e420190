// find on lines that are mostly one word (a blank line of colour memory)
// against files padded with that word: never "not even 8 colours in place"
// where more are, and a line stored among the padding still found.
#include <gtest/gtest.h>

#include "RunCli.h"
#include "../support/StoredLines.h"

namespace {

using Words = LineWords;

// Starts from sixteen copies of word and overwrites the listed positions, which must be 0 to 15
// because nothing checks them. MostlyOne(0x0000, {{15, 0x0EEE}}) therefore has 15 of its 16
// colours in place at any even address inside a long stretch of zeros.
Words MostlyOne(std::uint16_t word, std::initializer_list<std::pair<int, std::uint16_t>> others) {
    Words line(16, word);
    for (auto [i, w] : others) line[std::size_t(i)] = w;
    return line;
}

// size bytes of one stored word, with the lines stored at their addresses.
std::vector<std::uint8_t> Padded(std::size_t size, std::uint16_t fill,
                                 const std::vector<std::pair<std::size_t, Words>>& stored) {
    std::vector<std::uint8_t> bytes(size);
    // Stops before an odd last byte, which would then keep the zero the vector gave it.
    for (std::size_t at = 0; at + 1 < size; at += 2) StoreWord(bytes.data() + at, fill, false);
    // Lines go in after the fill and replace it. Nothing checks the bounds, so at + 2 *
    // words.size() must not pass size.
    for (const auto& [at, words] : stored)
        for (std::size_t i = 0; i < words.size(); ++i) StoreWord(bytes.data() + at + 2 * i, words[i], false);
    return bytes;
}

TEST(FindPadding, MostlyOneWordLinesAgainstPadding) {
    const Words blank = MostlyOne(0x0000, {{15, 0x0EEE}});
    const Words first = MostlyOne(0x0000, {{0, 0x0EEE}});
    const Words white = MostlyOne(0x0EEE, {{0, 0x0000}, {1, 0x0222}, {2, 0x0444}});
    // 256 words are 0x200 bytes. Two such blocks in 64 KiB leave 0xFC00 bytes of zeros, the 63 KiB
    // in 3 stretches expected below.
    const Words code(256, 0x4E75);
    struct Case {
        std::string name;
        Words dump;
        std::vector<std::uint8_t> file;
        int status;
        std::vector<std::string> out;  // lines of the output, in order
    };
    const std::vector<Case> cases = {
        {"four blank lines with one $0EEE, 16 MiB of zeros",
         Joined({blank, blank, blank, blank}),
         Padded(16 << 20, 0x0000, {}),
         1,
         {"line 0:", "  not found: 15 of 16 colours in place everywhere in 16 MiB of $0000\n", "line 3:",
          "  not found: 15 of 16 colours in place everywhere in 16 MiB of $0000\n"}},
        {"colour 0 set, zeros between code",
         first,
         Padded(0x10000, 0x0000, {{0x4000, code}, {0xC000, code}}),
         1,
         {"  not found: 15 of 16 colours in place everywhere in 3 stretches of $0000 (63 KiB), the first at $0\n"}},
        {"mostly white, one stretch of $0FFF after code",
         white,
         Padded(0x8000, 0x4E71, {{0x6000, Words(0x800, 0x0FFF)}}),
         1,
         {"  not found: 13 of 16 colours in place everywhere in 4 KiB of $0FFF at $6000\n"}},
        {"blank against $FFFF padding, which is no colour",
         blank,
         Padded(0x10000, 0xFFFF, {}),
         1,
         {"  not found, not even 8 colours in place\n"}},
        {"a blank line stored among the padding is found",
         Joined({blank, first}),
         Padded(0x10000, 0x0000, {{0x8000, code}, {0x8200, blank}, {0x8220, code}}),
         0,
         {"line 0:", "  whole (16 words) at $8200\n", "line 1:",
          "  not found: 15 of 16 colours in place everywhere in 2 stretches of $0000"}},
    };
    const std::string dir = ScratchFolder();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteFileBytes(dir + "/dump.s", ListingOf(k.dump));
        WriteFileBytes(dir + "/game.bin", k.file);
        const CliRun run = RunCli({"find", dir + "/game.bin", dir + "/dump.s"});
        EXPECT_EQ(run.status, k.status);
        EXPECT_EQ(run.err, "");
        std::size_t at = 0;
        for (const std::string& line : k.out) {
            at = run.out.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << run.out;
        }
    }
}

}  // namespace
