// find: every line of the fixture ROM's colour memory, from each kind of dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "Manifest.h"
#include "RunCli.h"

namespace {

std::string Hex(std::int64_t a) {
    char text[24];
    std::snprintf(text, sizeof text, "$%llX", static_cast<long long>(a));
    return text;
}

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
    const std::string nineBit =
        "read as 9-bit words, which the console's layout does not fit; the words alone cannot tell BBBGGGRRR from "
        "RRRGGGBBB (--cram-layout bgr9 or rgb9 picks one)";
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
        args.insert(args.end(), d.extra.begin(), d.extra.end());
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, d.note.empty() ? "" : "cromlet-cli: " + Fixture(d.name) + ": " + d.note + "\n");
        EXPECT_EQ(run.out.rfind(Fixture(d.name) + ": " + d.source + ", 4 lines\n", 0), 0u) << run.out;
        for (const ManifestLine& l : lines) {
            const std::string block = LineBlock(run.out, l.line);
            SCOPED_TRACE(block);
            if (!l.exact.empty()) {
                std::string at = "  whole (16 words) at";
                for (auto a : l.exact) at.append(" ").append(Hex(a));
                EXPECT_NE(block.find(at + "\n"), std::string::npos);
            } else {
                ASSERT_FALSE(l.partialAddress.empty());
                EXPECT_NE(block.find(std::to_string(l.partialWords[0]) + " of 16 words"), std::string::npos);
                EXPECT_NE(block.find(" at " + Hex(l.partialAddress[0])), std::string::npos);
            }
            EXPECT_NE(block.find("  cromlet-cli show " + Fixture(d.rom) + " 0x"), std::string::npos);
        }
    }
}

TEST(Find, ThePrintedShowCommandShowsTheLine) {
    const CliRun run = RunCli({"find", Fixture("palettes.bin"), Fixture("palettes.cram")});
    const std::string block = LineBlock(run.out, 1);
    const auto at = block.find("cromlet-cli show ");
    ASSERT_NE(at, std::string::npos);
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
    WriteFileBytes(dir + "/none.s", {'d', 'c', '.', 'w', ' ', '$', '0', '0', '0', '2', ',', '$', '0', 'E', '0', '0'});
    const CliRun none = RunCli({"find", Fixture("palettes.bin"), dir + "/none.s"});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("not found"), std::string::npos) << none.out;
}

TEST(Find, DumpOfTheWrongSizeOrKindFails) {
    const std::string dir = ScratchFolder();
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
        const CliRun run = RunCli(
            {"find", Fixture("palettes.bin"), dir + "/" + name, "--cram-layout", name == "nine.bin" ? "bgr9" : "md"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + dir + "/" + name + ": ", 0), 0u) << run.err;
    }
}

// A state cut short: found when its colour memory is whole (with a note), else
// the message names the part that ends early.
TEST(Find, ACutStateNamesWhatEndsEarly) {
    const std::string dir = ScratchFolder();
    const auto state = ReadFileBytes(Fixture("palettes.state"));
    const std::size_t cramEnd = 0x1012E;  // the video chip section's colour memory ends here
    WriteFileBytes(dir + "/after.state", Cut(state, cramEnd));
    WriteFileBytes(dir + "/inside.state", Cut(state, cramEnd - 118));
    WriteFileBytes(dir + "/cut.mc0", Cut(ReadFileBytes(Fixture("palettes.mc0")), 1200));
    const CliRun after = RunCli({"find", Fixture("palettes.bin"), dir + "/after.state"});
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
