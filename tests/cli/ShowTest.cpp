// show: the listing the window writes, its lengths and byte orders, and swatches only on a terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include "Interleave.h"
#include "RunCli.h"

namespace {

// The 16 colours at $372 of the fixture ROM, as one listing line.
const std::string kSkin =
    "dc.w $0EA6,$0ACE,$08AE,$068C,$046A,$0248,$0026,$022E,$000A,$0C64,$0842,$0EEE,$0000,$0ECA,$0EEC,$0222\n";

// All four spellings mean the same byte: $372 = 3 * 256 + 7 * 16 + 2 = 882. An x alone also marks
// hexadecimal.
TEST(Show, PrintsTheListingAtAnAddressWrittenEveryWay) {
    const std::string rom = Fixture("palettes.bin");
    for (const std::string& address : {"$372", "0x372", "882", "x372"}) {
        const CliRun run = RunCli({"show", rom, address});
        EXPECT_EQ(run.status, 0) << address;
        EXPECT_EQ(run.out, kSkin) << address;
        EXPECT_EQ(run.err, "");
    }
    // Little-endian ROM, same addresses.
    EXPECT_EQ(RunCli({"show", Fixture("palettes-le.bin"), "$372", "--little-endian"}).out, kSkin);
}

TEST(Show, LengthsAsTheWindowCountsThem) {
    const std::string dir = ScratchFolder();
    // 20 colours then a word with a spare bit, then 3 colours up to the end.
    std::vector<std::uint8_t> bytes;
    // The low bytes run 0, 2, ... 14 and start over, so these words are $0000 to $000E, with no
    // spare bit set.
    for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), {0x00, std::uint8_t(2 * (i % 8))});
    bytes.insert(bytes.end(), {0xF0, 0x00, 0x0E, 0xEE, 0x0E, 0xEE, 0x00, 0x02});
    const std::string file = dir + "/data.bin";
    WriteFileBytes(file, bytes);
    struct Case {
        std::vector<std::string> args;
        int words;
        std::string first;
    };
    // Addresses are byte offsets into 48 bytes, or 24 words: the colours fill 0 to 39, $F000 sits
    // at 40 and the last three words start at 42. From address 1 the words read $0000, $0200,
    // $0400 and so on; the twentieth joins bytes 39 and 40 into $06F0, whose spare bit ends the
    // run after 19. An explicit length runs on over the invalid word, and $10 is hexadecimal for
    // 16.
    const std::vector<Case> cases = {
        {{"0"}, 20, "$0000"},  // auto stops at the spare bit
        {{"40"}, 1, "$F000"},  // an invalid first word still shows
        {{"42"}, 3, "$0EEE"},  // cut at the data's end
        {{"0", "--length", "4"}, 4, "$0000"},
        {{"0", "--length", "64"}, 24, "$0000"},  // cut at the end
        {{"0", "--length", "$10"}, 16, "$0000"},
        {{"1"}, 19, "$0000"},  // odd address: bytes 1 and 2, then 3 and 4 ...
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"show", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args);
        SCOPED_TRACE(c.args[0]);
        ASSERT_EQ(run.status, 0) << run.err;
        // Each word of the listing has one $, so counting them counts words.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '$'), c.words) << run.out;
        // The first word follows the five characters of "dc.w ".
        EXPECT_EQ(run.out.substr(5, 5), c.first);
    }
}

TEST(Show, AddressPastTheEndFails) {
    const std::string rom = Fixture("palettes.bin");
    // The last byte is at 16383, where no whole word is left, so that address fails like those
    // beyond the end.
    for (const std::string& address : {"16383", "16384", "$FFFFFFFF"}) {
        const CliRun run = RunCli({"show", rom, address});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + rom + ": address $", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("past the end (16384 bytes)"), std::string::npos) << run.err;
    }
}

// Each colour with its index, byte offset, word and #RRGGBB, under the brightness asked for.
TEST(Show, ColourTablesInEveryStyle) {
    const std::string rom = Fixture("palettes.bin");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Offsets are hexadecimal in the table but decimal in CSV and JSON. Shadow darkens each
    // channel of $0EA6: 74 becomes 46, AC becomes 65 and FF becomes 82.
    const std::vector<Case> cases = {
        {{"--format", "table"},
         "index  offset  word   rgb\n    0  $372    $0EA6  #74ACFF\n    1  $374    $0ACE  #FFCEAC\n"},
        {{"--format", "csv"}, "index,offset,word,rgb\n0,882,$0EA6,#74ACFF\n1,884,$0ACE,#FFCEAC\n"},
        {{"--format", "json", "--brightness", "shadow"},
         "[\n  {\"index\": 0, \"offset\": 882, \"word\": \"$0EA6\", \"rgb\": \"#466582\"},\n"
         "  {\"index\": 1, \"offset\": 884, \"word\": \"$0ACE\", \"rgb\": \"#827465\"}\n]\n"},
        {{"--format", "listing"}, "dc.w $0EA6,$0ACE\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"show", rom, "$372", "--length", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // The whole palette found on its own, and no swatches in a table even on a terminal.
    const CliRun whole = RunCliOnTerminal({"show", rom, "$372", "--format", "csv"}, {"NO_COLOR="});
    // Each colour row has one #RRGGBB and the header has no #, so 16 means the whole palette was
    // listed without --length.
    EXPECT_EQ(std::count(whole.out.begin(), whole.out.end(), '#'), 16) << whole.out;
    EXPECT_EQ(whole.out.find("\x1b["), std::string::npos);
    const CliRun bad = RunCli({"show", rom, "$372", "--format", "xml"});
    // A bad option ends with status 2, while an address past the end gives 1.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("--format"), std::string::npos) << bad.err;
}

// show, scan and find read an interleaved dump as the ROM it holds, at the ROM's addresses.
TEST(Show, ScanAndFindReadAnSmdDumpAsItsRom) {
    const std::string dir = ScratchFolder();
    const std::string rom = Fixture("palettes.bin");
    WriteFileBytes(dir + "/game.smd", Interleaved(ReadFileBytes(rom)));
    const std::string smd = dir + "/game.smd";
    // FILE at index 1 is replaced by the ROM's path for one run and the dump's for the other.
    const std::vector<std::vector<std::string>> commands = {
        {"show", "FILE", "$372"},
        {"show", "FILE", "$55C", "--format", "csv"},
        {"scan", "FILE", "--format", "csv"},
        {"find", "FILE", Fixture("palettes.state")},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[2]);
        std::vector<std::string> onRom = command, onDump = command;
        onRom[1] = rom;
        onDump[1] = smd;
        const CliRun expected = RunCli(onRom);
        ASSERT_EQ(expected.status, 0) << expected.err;
        const CliRun run = RunCli(onDump);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string out = expected.out;  // find suggests show commands naming the file
        // Ends only because the dump's path does not contain the ROM's; otherwise each replacement
        // would be found again.
        for (std::size_t at; (at = out.find(rom)) != std::string::npos;) out.replace(at, rom.size(), smd);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, expected.err);
    }
    const CliRun past = RunCli({"show", smd, "$4000"});
    EXPECT_EQ(past.status, 1);
    // $4000 is 16384, the size of the ROM inside the dump, so the limit is counted in ROM bytes.
    EXPECT_EQ(past.err, "cromlet-cli: " + smd + ": address $4000 is past the end (16384 bytes)\n");
    // Plain ROM bytes under an .smd name must be refused, not read as they stand.
    WriteFileBytes(dir + "/raw.smd", ReadFileBytes(rom));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", dir + "/raw.smd", "0"}, {"scan", dir + "/raw.smd"}}) {
        const CliRun notDump = RunCli(args);
        EXPECT_EQ(notDump.status, 1);
        EXPECT_EQ(notDump.err.rfind("cromlet-cli: " + dir + "/raw.smd: not an interleaved dump", 0), 0u) << notDump.err;
    }
}

TEST(Show, SwatchesOnlyOnATerminalWithoutNoColor) {
    const std::vector<std::string> args = {"show", Fixture("palettes.bin"), "$372"};
    // Setting NO_COLOR to nothing overrides a value inherited from the shell that runs the tests,
    // which could otherwise switch the swatches off.
    const CliRun terminal = RunCliOnTerminal(args, {"NO_COLOR="});
    EXPECT_EQ(terminal.status, 0);
    // $0EA6 under "Real": red 6 -> 116, green 5 -> 172, blue 7 -> 255.
    EXPECT_NE(terminal.out.find("\x1b[48;2;116;172;255m  "), std::string::npos) << terminal.out;
    const CliRun shadow =
        RunCliOnTerminal({"show", Fixture("palettes.bin"), "$372", "--brightness", "shadow"}, {"NO_COLOR="});
    // 70, 101 and 130 are the #466582 that the JSON case expects for the same colour in shadow.
    EXPECT_NE(shadow.out.find("\x1b[48;2;70;101;130m  "), std::string::npos) << shadow.out;
    const CliRun noColour = RunCliOnTerminal(args, {"NO_COLOR=1"});
    EXPECT_EQ(noColour.out.find("\x1b["), std::string::npos);
    // RunCli sends output to a file, so no escape codes may appear even though NO_COLOR is not set
    // here.
    EXPECT_EQ(RunCli(args).out.find("\x1b["), std::string::npos);
}

}  // namespace
