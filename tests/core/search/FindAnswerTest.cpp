// What find decides about a dump and a file: which reading to trust, the
// file's byte order, changed lines, the order of equal hits, refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/search/FindAnswer.h"
#include "core/words/ByteOrder.h"
#include "support/StoredLines.h"

namespace {

using Words = LineWords;

// Wraps the words as a single reading, so that FindDumpIn has no other reading to choose and the
// test is about the search alone.
std::vector<CramReading> Dump(const Words& words) { return {{"listing", words, {}}}; }

// Turns each hit into the address where colour 0 of its line would lie, keeping the order of the
// hits. A hit's address is that of colour h.first, so it goes back two bytes per colour: address 0
// with first 1 gives -2, before the file.
std::vector<std::int64_t> Starts(const LineAnswer& line) {
    std::vector<std::int64_t> starts;
    for (const FindHit& h : line.hits) starts.push_back(h.address - 2 * h.first);
    return starts;
}

TEST(FindAnswer, EqualHitsBesideTheOtherLinesComeFirst) {
    const Words a = MadeUpColours(1), b = MadeUpColours(2), c = MadeUpColours(3), d = MadeUpColours(4);
    struct Case {
        std::string name;
        // Byte offset in the file and the words stored there.
        std::vector<std::pair<std::size_t, Words>> stored;
        std::vector<std::int64_t> line1;  // line 1's hits, best first
    };
    // A line is 16 words of 2 bytes, so in a table kept in dump order a lies 0x20 before b, c 0x20
    // after it and d 0x40 after it. In the second row only the copy at 0x1020 has such neighbours
    // and leads; the other two tie and go by address. In the third, a at 0x826 is nearer to its
    // copy of b than any table line, but not at a line's distance, so it earns nothing. In the
    // last, 0x400 has all three neighbours in place and beats the lower 0x100.
    const std::vector<Case> cases = {
        {"alone: by address", {{0x100, b}, {0x800, b}, {0x1020, b}}, {0x100, 0x800, 0x1020}},
        {"the third copy in the others' table",
         {{0x100, b}, {0x800, b}, {0x1000, a}, {0x1020, b}, {0x1040, c}, {0x1060, d}},
         {0x1020, 0x100, 0x800}},
        {"the first copy in the table, the second nearer a stray line",
         {{0x100, b}, {0x120, c}, {0x140, d}, {0x800, b}, {0x826, a}},
         {0x100, 0x800}},
        {"two lines of a table beat one",
         {{0x100, b}, {0x140, c}, {0x400, b}, {0x3E0, a}, {0x420, c}, {0x440, d}},
         {0x400, 0x100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const FindAnswer answer = FindDumpIn(FileStoring(k.stored), Dump(Joined({a, b, c, d})), {});
        ASSERT_EQ(answer.lines.size(), 4u);
        EXPECT_EQ(answer.lines[1].kind, LineAnswer::Whole);
        EXPECT_EQ(Starts(answer.lines[1]), k.line1);
    }
}

TEST(FindAnswer, ChangedLevelsAreNamed) {
    const Words a = MadeUpColours(5);
    struct Case {
        std::string name;
        LevelChange change;
        std::uint16_t written = 0;  // bits the game left in every word, which the console ignores
    };
    const Case cases[] = {
        {"one level down", {LevelChange::Down, 1}},
        {"three levels down", {LevelChange::Down, 3}},
        {"levels halved", {LevelChange::Halved, 0}},
        // No word of the dump is a clean colour: still read, and sought by its levels.
        {"two levels down, stepped by $0111", {LevelChange::Down, 2}, 0x0111},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Words shown;
        // The file keeps the original colours and the dump gets the changed ones. The extra bits
        // go in after the change, so 0x0111 marks every word without altering its levels.
        for (auto w : a) shown.push_back(ApplyChange(k.change, w) | k.written);
        const FindAnswer answer = FindDumpIn(FileStoring({{0x200, a}}), Dump(shown), {});
        const LineAnswer& line = answer.lines[0];
        // The answer keeps the words as dumped, extra bits included, and with 0x0111 lists all 16
        // as stray.
        EXPECT_EQ(line.words, shown);
        EXPECT_EQ(line.stray.size(), k.written ? 16u : 0u);
        EXPECT_EQ(line.kind, LineAnswer::Changed);
        // Finding the line under some other change is not enough: the one named has to be the one
        // applied above.
        EXPECT_EQ(line.change, k.change);
        EXPECT_EQ(Starts(line), std::vector<std::int64_t>{0x200});
        EXPECT_TRUE(answer.AnyFound());
    }
}

TEST(FindAnswer, CycledAndFadedHitsBeatOthers) {
    const Words a = MadeUpColours(11), b = MadeUpColours(12), c = MadeUpColours(13), d = MadeUpColours(14);
    Words cycled = b, changed = b;
    // Turns colours 4 to 7 by one place, so they read 5, 6, 7, 4, while the other 12 stay put.
    std::rotate(cycled.begin() + 4, cycled.begin() + 5, cycled.begin() + 8);
    // Overwrites the same four places, so this copy also keeps 12 colours in place but has lost
    // the rest.
    for (int i = 4; i < 8; ++i) changed[i] = 0x0E0E;
    // A line faded one level down; a stretch of its faded colours also lies elsewhere, shifted.
    const Words e = {0x0246, 0x0468, 0x068A, 0x0ACC, 0x0864, 0x0642, 0x0420, 0x0202,
                     0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0024, 0x0046, 0x0068};
    Words faded;
    for (auto w : e) faded.push_back(ApplyChange({LevelChange::Down, 1}, w));
    // The overwritten copy of b has every advantage of position, between a, c and d at line
    // distance, while the cycled copy stands alone at 0x100. The first ten faded colours lie at
    // 0x1C00 exactly as dumped, against the full line e at 0x1800, which matches only through the
    // change.
    const std::vector<std::pair<std::size_t, Words>> stored = {{0x100, cycled},
                                                               {0x1000, a},
                                                               {0x1020, changed},
                                                               {0x1040, c},
                                                               {0x1060, d},
                                                               {0x1800, e},
                                                               {0x1C00, Words(faded.begin(), faded.begin() + 10)}};
    const FindAnswer answer = FindDumpIn(FileStoring(stored), Dump(Joined({a, b, c, d, faded})), {});
    ASSERT_EQ(answer.lines.size(), 5u);
    EXPECT_EQ(answer.lines[1].kind, LineAnswer::InPlace);
    // Being cycled outranks lying in the table: by neighbours alone 0x1020 would come first.
    EXPECT_EQ(Starts(answer.lines[1]), (std::vector<std::int64_t>{0x100, 0x1020}));
    EXPECT_TRUE(answer.lines[1].hits[0].cycled);
    EXPECT_EQ(answer.lines[4].kind, LineAnswer::Changed);
    // Only the full line counts. The ten exact colours at 0x1C00 neither make the line InPlace nor
    // appear as a second hit.
    EXPECT_EQ(Starts(answer.lines[4]), std::vector<std::int64_t>{0x1800});
}

TEST(FindAnswer, ARawDumpIsReadInTheOrderThatGivesColours) {
    const Words lines = Joined({MadeUpColours(6), MadeUpColours(7)});
    // Little-endian bytes: read high byte first, most words are no colours.
    const auto bytes = BytesFromWords(lines, true);
    const auto readings = ReadCramDump(bytes);
    ASSERT_GE(readings.size(), 1u);
    // Holds no colour word in either byte order, so nothing can be found and the choice of reading
    // has to come from the dump alone.
    const std::vector<std::uint8_t> nowhere(4096, 0xFF);
    const FindAnswer answer = FindDumpIn(nowhere, readings, {});
    EXPECT_EQ(answer.source, "raw, little-endian");
    EXPECT_FALSE(answer.AnyFound());
    ASSERT_EQ(answer.lines.size(), 2u);
    // The words come back in their proper order, not as the swapped bytes of the dump, even though
    // the line was found nowhere.
    EXPECT_EQ(answer.lines[0].words, MadeUpColours(6));
    EXPECT_EQ(answer.lines[0].kind, LineAnswer::Nowhere);
}

TEST(FindAnswer, AFileInTheOtherByteOrderIsNamed) {
    const Words a = MadeUpColours(8), b = MadeUpColours(9);
    // Only the file is stored in the other order; the dump's words are given as they are. The hits
    // are still expected at the offsets passed in, 0x300 and 0x320.
    const FindAnswer answer = FindDumpIn(FileStoring({{0x300, a}, {0x320, b}}, true), Dump(Joined({a, b})), {});
    EXPECT_TRUE(answer.fileSwapped);
    EXPECT_TRUE(answer.littleEndian);
    EXPECT_EQ(answer.lines[0].kind, LineAnswer::Whole);
    EXPECT_EQ(Starts(answer.lines[1]), std::vector<std::int64_t>{0x320});
}

TEST(FindAnswer, RefusedDumps) {
    std::vector<std::uint8_t> garbage(128);
    // A fixed pattern rather than random bytes, because the expected message gives exact counts:
    // 128 bytes make 64 words, none of them a colour either way round.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
    Words many;
    // One line over the limit of 256. The mask leaves only colour bits, so the words are all clean
    // colours and the refusal comes from the number of lines.
    for (int l = 0; l < 257; ++l) many.insert(many.end(), 16, std::uint16_t(l & 0x0EEE));
    const struct {
        std::string name;
        std::vector<CramReading> readings;
        std::string error;
    } cases[] = {
        {"128 bytes of garbage", ReadCramDump(garbage), "mostly not colour words (0 of 64 in either byte order)"},
        {"more lines than find takes", Dump(many), "257 lines of colours; find takes at most 256"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            FindDumpIn(std::vector<std::uint8_t>(64, 0), k.readings, {});
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "not refused";
        } catch (const FindError& e) {
            // Compares just the start of the message, so wording after the expected text is free
            // to change.
            EXPECT_EQ(std::string(e.what()).substr(0, k.error.size()), k.error);
        }
    }
}

// Identical lines are sought once and each told; a line whose colour 0 would
// lie before the file shows from colour 1; one cut by the end shows what is there.
TEST(FindAnswer, HitsAtTheEdgesOfTheFile) {
    const Words a = MadeUpColours(10);
    const struct {
        std::string name;
        std::vector<std::uint8_t> file;
        int inPlace;
        // The address of the first colour present, that colour's index, how many are present, and
        // the indices of those missing. In the first row colour 1 lies at 0, so colour 0 would be
        // at -2. In the second, ten colours fill bytes 80 to 99, and the one byte left of 101
        // cannot hold colour 10.
        FindHit hit;
    } cases[] = {
        {"colour 0 before the file",
         FileStoring({{0, Words(a.begin() + 1, a.end())}}, false, 101),
         15,
         {0, 1, 15, {0}}},
        {"ten colours before the end",
         FileStoring({{80, Words(a.begin(), a.begin() + 10)}}, false, 101),
         10,
         {80, 0, 10, {10, 11, 12, 13, 14, 15}}},
    };
    Words lines;
    // Exactly as many lines as find takes, all the same, so the limit itself has to be accepted.
    for (int l = 0; l < 256; ++l) lines.insert(lines.end(), a.begin(), a.end());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const FindAnswer answer = FindDumpIn(k.file, Dump(lines), {});
        ASSERT_EQ(answer.lines.size(), 256u);
        for (const LineAnswer& line : answer.lines) {
            // Ends the test at the first wrong line, where otherwise up to 256 identical failures
            // would be printed.
            ASSERT_EQ(line.kind, LineAnswer::InPlace);
            EXPECT_EQ(line.inPlace, k.inPlace);
            EXPECT_EQ(line.hits, std::vector<FindHit>{k.hit});
        }
    }
}

}  // namespace
