// find's report, printed from answers made by hand: each kind of line and the
// notes about the file, against the exact text.
#include <gtest/gtest.h>

#include "cli/FindPrinters.h"

namespace {

// Four colours rather than sixteen, hence the "of 4" and "--length 4" in the expected texts.
const std::vector<std::uint16_t> kRamp = {0x0000, 0x0222, 0x0444, 0x0666};
// The heading every line made by Line() gets, since the words are printed whatever the answer is.
// It has to be kept in step with kRamp by hand.
const std::string kRampText = "line 0: $0000,$0222,$0444,$0666\n";

// Fills in the answer a search would give. count is the number of places found and may exceed
// hits.size(), as hits holds just the ones at hand. The standing and the stray colours keep their
// defaults, and tests that need them set them on the result.
LineAnswer Line(LineAnswer::Kind kind, int inPlace, std::int64_t count, std::vector<FindHit> hits,
                LevelChange change = {}) {
    LineAnswer line;
    line.words = kRamp;
    line.kind = kind;
    line.inPlace = inPlace;
    line.count = count;
    line.hits = std::move(hits);
    line.change = change;
    return line;
}

// Hits where the line lies complete: from colour 0, four words long, with no colour differing.
std::vector<FindHit> Wholes(std::initializer_list<std::int64_t> addresses) {
    std::vector<FindHit> hits;
    for (auto a : addresses) hits.push_back({a, 0, 4, {}});
    return hits;
}

TEST(FindPrinters, EachKindOfLine) {
    // Ends in 0x because the command takes its address in that form while the report writes $. The
    // name is the quoted one, so that a shell reads the space as part of it.
    const std::string show = "  cromlet-cli show 'my rom.bin' 0x";
    struct Case {
        std::string name;
        LineAnswer line;
        std::string text;
    };
    // The "more" figures are count less the addresses printed. With count 12 and nine hits, eight
    // are printed and 4 remain; with count 5 and three hits, 2 remain. Differing colours are
    // listed for the first hit alone. A hit that begins at colour 1 has three words in the file,
    // so its command asks for --length 3.
    const std::vector<Case> cases = {
        {"whole once", Line(LineAnswer::Whole, 4, 1, Wholes({0x1F0})),
         "  whole (4 words) at $1F0\n" + show + "1F0 --length 4\n"},
        {"whole, more than are shown",
         Line(LineAnswer::Whole, 4, 12, Wholes({0x900, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800})),
         "  whole (4 words) at $900 $100 $200 $300 $400 $500 $600 $700 and 4 more\n" + show + "900 --length 4\n"},
        {"in place, one differs", Line(LineAnswer::InPlace, 3, 1, {{0x40, 0, 4, {2}}}),
         "  3 of 4 colours in place at $40; 1 differs: 2\n" + show + "40 --length 4\n"},
        {"in place at several addresses",
         Line(LineAnswer::InPlace, 2, 5, {{0x40, 0, 4, {0, 3}}, {0x80, 0, 4, {1, 2}}, {0xC0, 0, 4, {0, 1}}}),
         "  2 of 4 colours in place at $40; 2 differ: 0 3\n  also at $80 $C0 and 2 more\n" + show + "40 --length 4\n"},
        {"the line's own colours, cycled", Line(LineAnswer::InPlace, 2, 1, {{0x40, 0, 4, {1, 3}, true}}),
         "  2 of 4 colours in place at $40; 2 differ: 1 3 (the line's own colours, cycled)\n" + show +
             "40 --length 4\n"},
        {"colour 0 before the file", Line(LineAnswer::InPlace, 3, 1, {{0, 1, 3, {0}}}),
         "  3 of 4 colours in place at $0 (from colour 1); 1 differs: 0\n" + show + "0 --length 3\n"},
        {"faded one level", Line(LineAnswer::Changed, 4, 1, Wholes({0x20}), {LevelChange::Down, 1}),
         "  looks faded (1 level down): 4 of 4 colours at $20\n" + show + "20 --length 4\n"},
        {"faded three levels, one differs",
         Line(LineAnswer::Changed, 3, 1, {{0x20, 0, 4, {1}}}, {LevelChange::Down, 3}),
         "  looks faded (3 levels down): 3 of 4 colours at $20; 1 differs: 1\n" + show + "20 --length 4\n"},
        {"halved", Line(LineAnswer::Changed, 4, 1, Wholes({0x20}), {LevelChange::Halved, 0}),
         "  scaled (levels halved): 4 of 4 colours at $20\n" + show + "20 --length 4\n"},
        {"nowhere", Line(LineAnswer::Nowhere, 0, 0, {}), "  not found, not even 3 colours in place\n"},
        {"one word", Line(LineAnswer::NotSought, 0, 0, {}), "  one repeated word: not sought\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindAnswer answer;
        answer.source = "raw, big-endian";
        // The floor quoted when a line is found nowhere: "not even 3 colours in place".
        answer.minColours = 3;
        answer.lines = {c.line};
        // The three names are the dump's, for the heading, then the searched file's as plain text
        // and as a shell word, for the show command.
        EXPECT_EQ(FindText(answer, {"cram.bin", "my rom.bin", "'my rom.bin'"}),
                  "cram.bin: raw, big-endian, 1 line\n" + kRampText + c.text);
    }
}

// A line with no two differing colours side by side anywhere: how many are
// in place at most, and where.
TEST(FindPrinters, HowALineNotFoundStands) {
    struct Case {
        std::string name;
        LineStanding standing;
        std::int64_t fileSize;
        std::string text;
    };
    // When the first two numbers agree, the padding holds as many colours as any place does, and
    // the stretch is reported. In the last case they are 3 and 2, so the scattered place wins. The
    // bits of 0x000B and 0x000E mark the colours in place: 0, 1, 3 and 1, 2, 3. Address -2 puts
    // colour 0 one word before the file, so the text gives $0 from colour 1, and 4 places become
    // "and 3 more".
    const std::vector<Case> cases = {
        {"fewer than asked for", {}, 100, "  not found, not even 3 colours in place\n"},
        {"the whole file one word", {3, 3, 0x0000, 1, 16 << 20, 0, 0, 0, 0}, 16 << 20,
         "  not found: 3 of 4 colours in place everywhere in 16 MiB of $0000\n"},
        {"the whole file but its odd last byte", {3, 3, 0x0000, 1, 1536, 0, 0, 0, 0}, 1537,
         "  not found: 3 of 4 colours in place everywhere in 1.5 KiB of $0000\n"},
        {"one stretch", {3, 3, 0x0FFF, 1, 300, 0x7F00, 0, 0, 0}, 1 << 20,
         "  not found: 3 of 4 colours in place everywhere in 300 bytes of $0FFF at $7F00\n"},
        {"a file of unknown size", {3, 3, 0x0000, 1, 4096, 0, 0, 0, 0}, -1,
         "  not found: 3 of 4 colours in place everywhere in 4 KiB of $0000 at $0\n"},
        {"several stretches", {4, 4, 0x0000, 3, 3 << 19, 0x7E000, 0, 0, 0}, 4 << 20,
         "  not found: 4 of 4 colours in place everywhere in 3 stretches of $0000 (1.5 MiB), the first at $7E000\n"},
        {"scattered", {3, 0, 0, 0, 0, 0, 0x300, 0x000B, 1}, 4096,
         "  not found: 3 of 4 colours in place at $300, never two side by side that differ\n"},
        {"scattered, at several addresses, the first before the file", {3, 2, 0, 1, 64, 0, -2, 0x000E, 4}, 4096,
         "  not found: 3 of 4 colours in place at $0 (from colour 1) and 3 more, never two side by side that differ\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindAnswer answer;
        answer.source = "raw, big-endian";
        answer.minColours = 3;
        // Decides between "everywhere in" a size alone and a size with an address. 1536 bytes of
        // padding count as all of a 1537-byte file, since the odd byte holds no word. With -1 the
        // size is unknown, so the address is printed even when it is $0.
        answer.fileSize = c.fileSize;
        // No hits and a count of 0: what the text says of places comes from the standing alone.
        answer.lines = {Line(LineAnswer::Nowhere, 0, 0, {})};
        answer.lines[0].standing = c.standing;
        EXPECT_EQ(FindText(answer, {"cram.bin", "r", "r"}), "cram.bin: raw, big-endian, 1 line\n" + kRampText + c.text);
    }
}

// Bits the console ignores, in the dump's words and in the file's: the
// dump's words are printed as stored, with what was sought instead.
TEST(FindPrinters, BitsTheConsoleIgnores) {
    FindAnswer answer;
    answer.source = "blastem state";
    // The last list in the hit names the colours stored in the file with ignored bits. It is
    // separate from line.stray, which is about the dump.
    LineAnswer line = Line(LineAnswer::Whole, 4, 1, {{0x10, 0, 4, {}, false, {0, 2}}});
    // The low bit of each hex digit is ignored, so 0x0111 is sought as $0000 and 0x0445 as $0444.
    line.words = {0x0111, 0x0222, 0x0445, 0x0666};
    line.stray = {0, 2};
    answer.lines = {line};
    EXPECT_EQ(FindText(answer, {"s", "r", "r"}),
              "s: blastem state, 1 line\nline 0: $0111,$0222,$0445,$0666\n"
              "  2 colours hold bits the console ignores (0 2), sought as $0000 $0444\n"
              "  whole (4 words) at $10\n  colours 0 2 are stored there with bits the console ignores\n"
              "  cromlet-cli show r 0x10 --length 4\n");
    // The words stay as they were, so 0x0111 still has ignored bits, yet the text now names colour
    // 2 alone: the printer goes by the list it is given and does not work it out again. One entry
    // in each list also brings out the singular wording.
    answer.lines[0].stray = {2};
    answer.lines[0].hits[0].stray = {3};
    EXPECT_EQ(FindText(answer, {"s", "r", "r"}),
              "s: blastem state, 1 line\nline 0: $0111,$0222,$0445,$0666\n"
              "  1 colour holds bits the console ignores (2), sought as $0444\n"
              "  whole (4 words) at $10\n  colour 3 is stored there with bits the console ignores\n"
              "  cromlet-cli show r 0x10 --length 4\n");
}

TEST(FindPrinters, TheFileInTheOtherByteOrder) {
    FindAnswer answer;
    answer.source = "blastem state";
    answer.lines = {Line(LineAnswer::Whole, 4, 1, Wholes({0x10}))};
    // The two flags act separately. littleEndian alone adds --little-endian to the command, and
    // swapped alone adds the note under the heading. Together they choose the note's wording: low
    // byte first when littleEndian is set, high byte first when it is not.
    struct Case {
        bool littleEndian, swapped;
        std::string text;
    };
    const Case cases[] = {
        {false, false,
         "s: blastem state, 1 line\n" + kRampText + "  whole (4 words) at $10\n  cromlet-cli show r 0x10 --length 4\n"},
        {true, false,
         "s: blastem state, 1 line\n" + kRampText +
             "  whole (4 words) at $10\n  cromlet-cli show r 0x10 --length 4 --little-endian\n"},
        {true, true,
         "s: blastem state, 1 line\nr: no line lies whole in it as read; its words seem to be stored low byte first, "
         "as found below\n" +
             kRampText + "  whole (4 words) at $10\n  cromlet-cli show r 0x10 --length 4 --little-endian\n"},
        {false, true,
         "s: blastem state, 1 line\nr: no line lies whole in it as read; its words seem to be stored high byte "
         "first, as found below\n" +
             kRampText + "  whole (4 words) at $10\n  cromlet-cli show r 0x10 --length 4\n"},
    };
    // One answer serves all four cases, as the flags are the only fields that vary.
    for (const Case& c : cases) {
        answer.littleEndian = c.littleEndian;
        answer.fileSwapped = c.swapped;
        EXPECT_EQ(FindText(answer, {"s", "r", "r"}), c.text);
    }
}

}  // namespace
