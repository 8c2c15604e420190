// find: every line of the fixture ROM's colour memory, from each kind of dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Manifest.h"
#include "RunCli.h"
#include "../support/StoredLines.h"

namespace {

// Writes an address as find prints it: $ and upper-case digits without leading zeros. The longest
// result is $ and 16 digits, which fits the buffer with its end mark. The cast matches %llX,
// because std::int64_t is plain long on some platforms.
std::string Hex(std::int64_t a) {
    char text[24];
    std::snprintf(text, sizeof text, "$%llX", static_cast<long long>(a));
    return text;
}

// The first length bytes. length must not exceed bytes.size(), or the range would run past the
// end.
std::vector<std::uint8_t> Cut(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

// The block of output for one line.
std::string LineBlock(const std::string& out, int line) {
    const auto a = out.find("line " + std::to_string(line) + ":");
    const auto b = out.find("\nline ", a + 1);
    return a == std::string::npos ? "" : out.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST(Find, EveryLineOfEveryDumpKind) {
    const auto lines = ManifestLines();
    ASSERT_EQ(lines.size(), 4u);
    struct Dump {
        std::string name;
        std::string source;
        std::vector<std::string> extra;
        std::string rom;
        std::string note;  // on standard error
    };
    // Expected just for the two 9-bit dumps read without --cram-layout, because naming a layout
    // settles the question the note raises.
    const std::string nineBit =
        "read as 9-bit words, which the console's layout does not fit; the words alone cannot tell BBBGGGRRR from "
        "RRRGGGBBB (--cram-layout bgr9 or rgb9 picks one)";
    // --little-endian describes the ROM and not the dump: the two states run with it keep the same
    // source text and are sought in palettes-le.bin. palettes-rgb9.cram is run both ways, to show
    // that naming its layout changes the note and nothing else.
    const std::vector<Dump> dumps = {
        {"palettes.state", "blastem state", {}, "palettes.bin", ""},
        {"palettes.gs0", "GST state", {}, "palettes.bin", ""},
        {"palettes.mc0", "mednafen state", {}, "palettes.bin", ""},
        {"palettes.cram", "raw, big-endian", {}, "palettes.bin", ""},
        {"palettes-le.cram", "raw, little-endian", {}, "palettes.bin", ""},
        {"palettes-bgr9.cram", "raw 9-bit BBBGGGRRR, little-endian", {}, "palettes.bin", nineBit},
        {"palettes-rgb9.cram", "raw 9-bit RRRGGGBBB, little-endian", {}, "palettes.bin", nineBit},
        {"palettes-rgb9.cram", "raw 9-bit RRRGGGBBB, little-endian", {"--cram-layout", "rgb9"}, "palettes.bin", ""},
        {"palettes.cram", "raw, big-endian", {"--cram-layout", "md"}, "palettes.bin", ""},
        {"palettes.state", "blastem state", {"--little-endian"}, "palettes-le.bin", ""},
        {"palettes.mc0", "mednafen state", {"--little-endian"}, "palettes-le.bin", ""},
    };
    for (const Dump& d : dumps) {
        SCOPED_TRACE(d.name + " in " + d.rom);
        std::vector<std::string> args = {"find", Fixture(d.rom), Fixture(d.name)};
        // Options go last, after the two file names.
        args.insert(args.end(), d.extra.begin(), d.extra.end());
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, d.note.empty() ? "" : "cromlet-cli: " + Fixture(d.name) + ": " + d.note + "\n");
        // rfind with position 0 can match at the very start alone, so this checks that the output
        // begins with the heading.
        EXPECT_EQ(run.out.rfind(Fixture(d.name) + ": " + d.source + ", 4 lines\n", 0), 0u) << run.out;
        for (const ManifestLine& l : lines) {
            const std::string block = LineBlock(run.out, l.line) + "\n";  // its last line whole
            SCOPED_TRACE(block);
            std::int64_t start;
            // The manifest gives a line either complete copies or partial ones. Each branch sets
            // start to the address the printed show command must use.
            if (!l.exact.empty()) {
                // Line 0 is stored twice: the copy in the four-line block, beside line 3, comes first.
                std::vector<std::int64_t> order = l.exact;
                if (l.line == 0) order = {0x664, 0x55C};
                // The order written out above is still checked against the manifest, so a fixture
                // built with other addresses stops the test here instead of failing with a
                // puzzling text mismatch.
                ASSERT_TRUE(std::is_permutation(order.begin(), order.end(), l.exact.begin(), l.exact.end()));
                std::string at = "  whole (16 words) at";
                for (auto a : order) at.append(" ").append(Hex(a));
                EXPECT_NE(block.find(at + "\n"), std::string::npos);
                start = order[0];
            } else {
                ASSERT_FALSE(l.partialAddress.empty());
                std::string differ;
                // The colours in place are one unbroken run, so the differing ones are the indices
                // on either side of it. A run of 12 from colour 2 would give " 0 1 14 15".
                for (int i = 0; i < 16; ++i)
                    if (i < l.partialFirst[0] || i >= l.partialFirst[0] + l.partialWords[0])
                        differ += " " + std::to_string(i);
                const int differing = 16 - l.partialWords[0];
                EXPECT_NE(block.find("  " + std::to_string(l.partialWords[0]) + " of 16 colours in place at " +
                                     Hex(l.partialLine[0]) + "; " + std::to_string(differing) +
                                     (differing == 1 ? " differs:" : " differ:") + differ + "\n"),
                          std::string::npos);
                // The address of the line's colour 0, not of its first matching word, since the
                // command shows all 16 colours.
                start = l.partialLine[0];
            }
            char show[32];
            std::snprintf(show, sizeof show, " 0x%llX --length 16", static_cast<long long>(start));
            // show has to read the ROM in the same byte order as find did, so the printed command
            // must repeat the option.
            const std::string little = d.rom == "palettes-le.bin" ? " --little-endian" : "";
            EXPECT_NE(block.find("  cromlet-cli show " + Fixture(d.rom) + show + little + "\n"), std::string::npos);
        }
    }
}

// Runs the command find prints, to prove that it can be used as it stands and gives the dump's own
// colours back.
TEST(Find, ThePrintedShowCommandShowsTheLine) {
    const CliRun run = RunCli({"find", Fixture("palettes.bin"), Fixture("palettes.cram")});
    const std::string block = LineBlock(run.out, 1);
    const auto at = block.find("cromlet-cli show ");
    // Must stop here on a miss, because the offset computed next from npos would wrap round.
    ASSERT_NE(at, std::string::npos);
    // "cromlet-cli show " is 17 characters, so the arguments start right after it. They are split
    // at spaces without undoing any quotes, so the fixture's path must need none. The command must
    // also be the last thing in the block, as everything up to its end is taken as arguments.
    std::istringstream words(block.substr(at + 17));
    std::vector<std::string> args = {"show"};
    for (std::string w; words >> w;) args.push_back(w);
    const CliRun show = RunCli(args);
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out,
              "dc.w $0EA6,$0ACE,$08AE,$068C,$046A,$0248,$0026,$022E,$000A,$0C64,$0842,$0EEE,$0000,$0ECA,$0EEC,$0222\n");
}

TEST(Find, APaletteFileAsTheDumpAndLinesNotFound) {
    const std::string dir = ScratchFolder();
    // A gpl palette of the ramp line; a listing of a line that is nowhere.
    ASSERT_EQ(
        RunCli({"convert", Fixture("palettes.bin"), dir + "/ramp.gpl", "--address", "$55C", "--length", "16"}).status,
        0);
    const CliRun ramp = RunCli({"find", Fixture("palettes.bin"), dir + "/ramp.gpl"});
    EXPECT_EQ(ramp.status, 0);
    EXPECT_NE(ramp.out.find("whole (16 words) at $55C $664"), std::string::npos) << ramp.out;
    // Nowhere even as the console shows the file's words ($0E01 beside $0002 is $0E00 there).
    WriteFileBytes(dir + "/none.s", {'d', 'c', '.', 'w', ' ', '$', '0', '0', '0', '6', ',', '$', '0', 'E', '0', 'A'});
    // This dump is two colours long, so a short line that is not in the file also has to end in
    // "not found".
    const CliRun none = RunCli({"find", Fixture("palettes.bin"), dir + "/none.s"});
    EXPECT_EQ(none.status, 1);  // as grep: nothing found
    EXPECT_NE(none.out.find("not found"), std::string::npos) << none.out;
}

TEST(Find, DumpOfTheWrongSizeOrKindFails) {
    const std::string dir = ScratchFolder();
    // Each dump fails for a reason of its own. Four lines of 16 words are 128 bytes, so 130 is too
    // long, and 31 bytes cannot be split into words. The last is a good dump that fails because of
    // the layout asked for.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> dumps = {
        {"long.bin", std::vector<std::uint8_t>(130, 0)},
        {"odd.bin", std::vector<std::uint8_t>(31, 0)},
        {"empty.bin", {}},
        {"broken.gpl", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'l', 'e', 't', 't', 'e'}},
        {"cut.state", {'B', 'L', 'S', 'T', 'S', 'Z', 0x01}},
        {"cut.mc0", Cut(ReadFileBytes(Fixture("palettes.mc0")), 1200)},
        {"nine.bin", ReadFileBytes(Fixture("palettes.cram"))},
    };
    for (const auto& [name, bytes] : dumps) {
        SCOPED_TRACE(name);
        WriteFileBytes(dir + "/" + name, bytes);
        // nine.bin holds words such as $0EA6, which do not fit in nine bits, so reading it as bgr9
        // must be refused rather than give wrong colours.
        const CliRun run = RunCli(
            {"find", Fixture("palettes.bin"), dir + "/" + name, "--cram-layout", name == "nine.bin" ? "bgr9" : "md"});
        EXPECT_EQ(run.status, 1);
        // A dump that cannot be read leaves standard output empty, so a script never takes half a
        // report for an answer.
        EXPECT_EQ(run.out, "");
        // Checks just that the message opens with the dump's name, as the reasons differ from case
        // to case.
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + dir + "/" + name + ": ", 0), 0u) << run.err;
    }
}

// A state cut short: found when its colour memory is whole (with a note), else
// the message names the part that ends early.
TEST(Find, ACutStateNamesWhatEndsEarly) {
    const std::string dir = ScratchFolder();
    const auto state = ReadFileBytes(Fixture("palettes.state"));
    const std::size_t cramEnd = 0x1012E;  // the video chip section's colour memory ends here
    // Cut at the first byte after colour memory: the shortest state that still holds all of it.
    WriteFileBytes(dir + "/after.state", Cut(state, cramEnd));
    // 118 bytes earlier, only the first 10 of the 128 bytes of colour memory are left. The 65548
    // bytes in the expected message are the section's length at this cut; colour memory would end
    // at 65666.
    WriteFileBytes(dir + "/inside.state", Cut(state, cramEnd - 118));
    // These are 1200 bytes of compressed data. The message counts what they unpack to, hence the
    // much larger 289364.
    WriteFileBytes(dir + "/cut.mc0", Cut(ReadFileBytes(Fixture("palettes.mc0")), 1200));
    const CliRun after = RunCli({"find", Fixture("palettes.bin"), dir + "/after.state"});
    // The early end is a warning here and not an error: the search goes on and its result sets the
    // status.
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.err, "cromlet-cli: " + dir +
                             "/after.state: the state ends early, inside section 3 (video chip); its colour memory "
                             "is whole\n");
    EXPECT_NE(LineBlock(after.out, 3).find("whole (16 words) at $6A4"), std::string::npos) << after.out;
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"inside.state",
         "blastem state: the video chip's section ends early, before the end of its colour memory (65548 of 66848 "
         "bytes)"},
        {"cut.mc0",
         "mednafen state: the state ends early, before the video chip's section (VDP), after MDFNRINP, MAIN, Z80 (the "
         "gzip data stops after 289364 bytes)"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({"find", Fixture("palettes.bin"), dir + "/" + c.name});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cromlet-cli: " + dir + "/" + c.name + ": " + c.error + "\n");
    }
}

}  // namespace

namespace {

using Words = LineWords;

// Works on its own copy, so the line passed in stays as it was and can serve as the other side of
// the comparison. Indices are not checked.
Words Changed(Words words, const std::vector<std::pair<int, std::uint16_t>>& changes) {
    for (auto [i, w] : changes) words[std::size_t(i)] = w;
    return words;
}

// Each way colour memory differs from what a file stores, as a dump of the
// lines against a file of them, and what find says of it.
TEST(Find, LiveColourMemoryAgainstStoredLines) {
    // Four different lines, so a match for one cannot come from another's copy.
    const Words a = MadeUpColours(1), b = MadeUpColours(2), c = MadeUpColours(3), d = MadeUpColours(4);
    struct Case {
        std::string name;
        // One line or several joined, 16 words to a line.
        Words dump;
        std::vector<std::pair<std::size_t, Words>> stored;
        int status;
        std::vector<std::string> out;  // lines of the output, in order
    };
    // Where the line is stored three times, a to d lie 0x20 bytes apart from 0x1000, as in the
    // dump. That puts $1020 ahead of the lower addresses $100 and $800. In the fade-in, 0x08A2 |
    // 0x0111 is $09B3 and 0x0426 | 0x0001 is $0427: the line is printed with those words, sought
    // without the extra bits, and still recognised as faded with all 16 colours.
    const std::vector<Case> cases = {
        {"four cycling colours in the middle",
         a,
         {{0x400, Changed(a, {{6, 0x0E0E}, {7, 0x0C0C}, {8, 0x0A0A}, {9, 0x0808}})}},
         0,
         {"  12 of 16 colours in place at $400; 4 differ: 6 7 8 9", " 0x400 --length 16"}},
        {"one colour changed",
         a,
         {{0x400, Changed(a, {{9, 0x0E0E}})}},
         0,
         {"  15 of 16 colours in place at $400; 1 differs: 9"}},
        {"a line stored three times, once beside the others",
         Joined({a, b, c, d}),
         {{0x100, b}, {0x800, b}, {0x1000, a}, {0x1020, b}, {0x1040, c}, {0x1060, d}},
         0,
         {"line 1:", "  whole (16 words) at $1020 $100 $800", " 0x1020 --length 16"}},
        {"faded one level down",
         Shown(a, {LevelChange::Down, 1}),
         {{0x400, a}},
         0,
         {"  looks faded (1 level down): 16 of 16 colours at $400"}},
        {"levels halved",
         Shown(a, {LevelChange::Halved, 0}),
         {{0x400, a}},
         0,
         {"  scaled (levels halved): 16 of 16 colours at $400"}},
        {"nowhere", a, {{0x400, b}}, 1, {"  not found, not even 8 colours in place"}},
        // Colour memory shows only the level bits of what a game writes or stores.
        {"a fade-in that left bits below the levels",
         Changed(Shown(a, {LevelChange::Down, 2}), {{1, 0x08A2 | 0x0111}, {2, 0x0426 | 0x0001}}),
         {{0x400, a}},
         0,
         {"line 0: $0002,$09B3,$0427,", "  2 colours hold bits the console ignores (1 2), sought as $08A2 $0426",
          "  looks faded (2 levels down): 16 of 16 colours at $400"}},
        {"white stored as $0FFF",
         Changed(a, {{3, 0x0EEE}}),
         {{0x400, Changed(a, {{3, 0x0FFF}})}},
         0,
         {"  whole (16 words) at $400", "  colour 3 is stored there with bits the console ignores",
          " 0x400 --length 16"}},
    };
    const std::string dir = ScratchFolder();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both files are written again for each case under the same names, so nothing from the
        // case before is left in them.
        WriteFileBytes(dir + "/dump.s", ListingOf(k.dump));
        WriteFileBytes(dir + "/game.bin", FileStoring(k.stored));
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

// What find says of the dump and the file themselves: garbage, a dump in no
// file, a file in the other byte order, odd addresses, too many lines.
TEST(Find, DumpsAndFilesThatAreNotWhatTheySeem) {
    const std::string dir = ScratchFolder();
    std::vector<std::uint8_t> garbage(128);
    // A fixed pattern, so that each run sees the same bytes. 37 is odd, so all 128 values differ.
    // The length is that of a proper dump, which leaves the content as the reason to refuse it.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
    WriteFileBytes(dir + "/garbage.bin", garbage);
    // $FFFF is not a colour word, so no line can be found in this file, not even in part.
    WriteFileBytes(dir + "/nothing.bin", std::vector<std::uint8_t>(4096, 0xFF));
    // The fixture ROM stores this line at $6D9. No even address holds it, so it separates the run
    // with --odd from the run without.
    const Words sunset = {0x0402, 0x0604, 0x0626, 0x0628, 0x064A, 0x044C, 0x046E, 0x028E,
                          0x02AE, 0x04CE, 0x08EE, 0x0AAC, 0x0868, 0x0644, 0x0422, 0x0200};
    WriteFileBytes(dir + "/sunset.s", ListingOf(sunset));
    Words many;
    // 257 is one more than the most find takes, so this checks the limit at its edge.
    for (int l = 0; l < 257; ++l) {
        const Words line = MadeUpColours(l);
        many.insert(many.end(), line.begin(), line.end());
    }
    WriteFileBytes(dir + "/many.s", ListingOf(many));
    const std::string le = Fixture("palettes-le.bin");
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;  // lines of the output, in order
        std::string err;               // the start of standard error
    };
    // The byte-swapped case passes no option: find turns to the other byte order by itself, says
    // so, and puts --little-endian in the command it prints. The same sunset dump gives status 1
    // without --odd and 0 with it.
    const std::vector<Case> cases = {
        {"128 bytes of garbage",
         {dir + "/nothing.bin", dir + "/garbage.bin"},
         1,
         {},
         "cromlet-cli: " + dir + "/garbage.bin: mostly not colour words ("},
        {"a dump in no file: its byte order by its colours",
         {dir + "/nothing.bin", Fixture("palettes-le.cram")},
         1,
         {Fixture("palettes-le.cram") + ": raw, little-endian, 4 lines", "  not found, not even 8 colours in place"},
         ""},
        {"a byte-swapped file",
         {le, Fixture("palettes.state")},
         0,
         {le + ": no line lies whole in it as read; its words seem to be stored low byte first, as found below",
          "  cromlet-cli show " + le + " 0x372 --length 16 --little-endian"},
         ""},
        {"a line at an odd address, not looked for",
         {Fixture("palettes.bin"), dir + "/sunset.s"},
         1,
         {"  not found"},
         ""},
        {"a line at an odd address, --odd",
         {Fixture("palettes.bin"), dir + "/sunset.s", "--odd"},
         0,
         {"  whole (16 words) at $6D9", " 0x6D9 --length 16"},
         ""},
        {"more lines than colour memory holds",
         {Fixture("palettes.bin"), dir + "/many.s"},
         1,
         {},
         "cromlet-cli: " + dir + "/many.s: 257 lines of colours; find takes at most 256\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> args = {"find"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, k.status);
        // Compares as many characters as the case gives. This lets the garbage case leave out the
        // figures after its opening bracket, and a case with an empty text sets no condition here.
        EXPECT_EQ(run.err.substr(0, k.err.size()), k.err);
        // A case that expects no lines expects no output at all, not merely none worth checking.
        if (k.out.empty()) EXPECT_EQ(run.out, "");
        std::size_t at = 0;
        for (const std::string& line : k.out) {
            at = run.out.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << run.out;
        }
    }
}

// CROMLET_SCAN_KERNEL forces find's kernel too: each one finds the same, or,
// on a processor without it, a usage error says so; so does a name that is
// no kernel's.
TEST(Find, KernelForcedByTheEnvironment) {
    // --odd makes the kernels go through odd addresses as well as even ones.
    const std::vector<std::string> args{"find", Fixture("palettes.bin"), Fixture("palettes.state"), "--odd"};
    const CliRun chosen = RunCli(args);
    // Everything below is compared with this run, so there is no point in going on if it fails.
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    for (std::string name : {"sse2", "avx2", "avx512", "auto"}) {
        SCOPED_TRACE("kernel " + name);
        const CliRun forced = RunCli(args, {"CROMLET_SCAN_KERNEL=" + name});
        // Which kernels run depends on the machine, so success and refusal are both accepted, each
        // with its own checks. The first demands the same output to the byte.
        if (forced.status == 0) {
            EXPECT_EQ(forced.out, chosen.out);
            continue;
        }
        // sse2 and auto must work wherever the test runs; a refusal is allowed for the two wider
        // kernels alone.
        EXPECT_TRUE(name == "avx2" || name == "avx512") << "every processor runs " << name;
        // Status 2 marks a usage error and keeps it apart from 1, which means that nothing was
        // found or a file could not be read.
        EXPECT_EQ(forced.status, 2);
        EXPECT_EQ(forced.err.rfind("cromlet-cli: CROMLET_SCAN_KERNEL=" + name + ": this processor lacks ", 0), 0u)
            << forced.err;
    }
    // An unknown name is refused on every processor, and no other kernel is quietly used in its
    // place.
    const CliRun unknown = RunCli(args, {"CROMLET_SCAN_KERNEL=fastest"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "cromlet-cli: CROMLET_SCAN_KERNEL=fastest: no such kernel (sse2, avx2, avx512 or auto)\n");
}

}  // namespace
