// convert with the files of real toolchains: ROMs under their usual names,
// interleaved .smd dumps, GNU assembler source checked with the assembler
// itself, C headers compiled into two files, labelled palettes, and words
// whose spare bits a format would drop.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Interleave.h"
#include "RunCli.h"

namespace {

// These tests run convert and judge its output by something outside it: bytes cut directly from a
// fixture, the GNU assembler, or a C compiler. Skin and BigEndian build the expected bytes without
// convert, so a mistake in convert cannot hide in the reference. Shell runs the outside tools, and
// tests that need one are skipped when Installed does not find it. Quoted keeps a path with spaces
// as one shell word; the path itself must hold no single quote.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
    // system returns a wait status, not the exit code, so the code has to be unpacked. A command
    // ended by a signal gives -1, which no caller can mistake for success.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// command -v is part of the shell and exits with 0 only when it finds the program; what it prints
// is thrown away.
bool Installed(const std::string& program) { return Shell("command -v " + program + " >/dev/null 2>&1") == 0; }

// Puts the high byte first, the 68000's order: 0x0EA6 becomes 0E A6. The second cast keeps just
// the low eight bits.
std::vector<std::uint8_t> BigEndian(const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) bytes.insert(bytes.end(), {std::uint8_t(w >> 8), std::uint8_t(w)});
    return bytes;
}

// The same 16 colours that --address $372 --length 16 selects: 32 bytes from offset 882 up to 913.
// The fixture must be at least 914 bytes long.
std::vector<std::uint8_t> Skin() {
    const auto rom = ReadFileBytes(Fixture("palettes.bin"));
    return {rom.begin() + 0x372, rom.begin() + 0x372 + 32};
}

// The first list is taken by value, so the caller's own list is unchanged, and the extra words
// follow the command name.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(ConvertToolchain, RomNamesAndSmdDumpsReadAsTheRom) {
    const std::string dir = ScratchFolder();
    const auto rom = ReadFileBytes(Fixture("palettes.bin"));
    ASSERT_EQ(rom.size(), 16384u);  // one block of an .smd dump
    const std::vector<std::uint8_t> smd = Interleaved(rom);
    WriteFileBytes(dir + "/game.smd", smd);
    // GAME.ROM is in capitals, so the extension has to be recognised whatever its case.
    for (const std::string name : {"game.md", "game.gen", "GAME.ROM", "game.68k", "game.sgd", "game.smd"}) {
        SCOPED_TRACE(name);
        // game.smd already holds the interleaved bytes; writing the plain ROM over it would take
        // away the very case it stands for.
        if (name != "game.smd") WriteFileBytes(dir + "/" + name, rom);
        // The address is the same for every name, the .smd included, so it counts bytes of the ROM
        // and not of the interleaved file.
        const CliRun run =
            RunCli({"convert", dir + "/" + name, dir + "/skin.bin", "--address", "$372", "--length", "16"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFileBytes(dir + "/skin.bin"), Skin());
    }
    // An .smd that holds no dump, and ROM names as an output, are refused and nothing is written.
    WriteFileBytes(dir + "/raw.smd", rom);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Without a 512-byte header, 16384 bytes leave 15872, which is no whole block of 16384.
    // Address $4000 is 16384, one past the last byte of the ROM inside game.smd. The last two
    // cases read the skin.bin left by the loop above and refuse the format, once taken from the
    // file name and once from --to.
    const std::vector<Case> cases = {
        {{dir + "/raw.smd", dir + "/out.bin"},
         1,
         dir + "/raw.smd: not an interleaved dump: 16384 bytes are not a 512-byte header and whole blocks of 16 KiB\n"},
        {{dir + "/game.smd", dir + "/out.bin", "--address", "$4000"},
         1,
         dir + "/game.smd: the address 16384 is outside the file's 16384 bytes\n"},
        {{dir + "/skin.bin", dir + "/out.md"}, 2, dir + "/out.md: rom files are read, not written\n"},
        {{dir + "/skin.bin", dir + "/out.bin", "--to", "smd"}, 2, dir + "/out.bin: smd files are read, not written\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(Args({"convert"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "cromlet-cli: " + c.message);
    }
    // One check after the loop is enough, as the cases share these two output names and a file
    // written by any of them would still be here.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.md"));
}

// The GNU assembler turns what convert writes back into the same words.
TEST(ConvertToolchain, TheGnuAssemblerAssemblesTheWordsBack) {
    if (!Installed("m68k-linux-gnu-as") || !Installed("m68k-linux-gnu-objcopy"))
        GTEST_SKIP() << "m68k-linux-gnu-as or m68k-linux-gnu-objcopy is not installed";
    const std::string dir = ScratchFolder();
    std::vector<std::uint16_t> many;
    // The product is taken before the mask, which then clears the bits no colour uses: for i = 5,
    // 0x0B5E becomes 0x0A4E. The largest product, 39 * 0x0246 = 0x58AA, still fits in 16 bits.
    for (int i = 0; i < 40; ++i) many.push_back(std::uint16_t(i * 0x0246 & 0x0EEE));
    const struct {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> options;
    } cases[] = {
        {Skin(), {"--name", "PalSkin"}},
        {BigEndian({0xF111, 0xFFFF, 0x0001, 0x8000}), {}},  // every bit kept, valid colour or not
        {BigEndian(many), {"--name", "_many"}},             // several lines
    };
    for (const auto& c : cases) {
        // The sizes 32, 8 and 80 differ, so the number alone tells which case failed.
        SCOPED_TRACE(c.bytes.size());
        WriteFileBytes(dir + "/in.bin", c.bytes);
        // The file is named .s, so the GNU dialect is asked for with --to.
        const CliRun run = RunCli(Args({"convert", dir + "/in.bin", dir + "/pal.s", "--to", "gas"}, c.options));
        ASSERT_EQ(run.status, 0) << run.err;
        // objcopy -O binary strips the object file down to its raw contents, which can be compared
        // directly with the input. The && makes an assembler error the result of the whole
        // command.
        ASSERT_EQ(
            Shell("m68k-linux-gnu-as -o " + Quoted(dir + "/pal.o") + " " + Quoted(dir + "/pal.s") +
                  " && m68k-linux-gnu-objcopy -O binary " + Quoted(dir + "/pal.o") + " " + Quoted(dir + "/pal.raw")),
            0);
        EXPECT_EQ(ReadFileBytes(dir + "/pal.raw"), c.bytes);
        // And convert reads its own .s back.
        ASSERT_EQ(RunCli({"convert", dir + "/pal.s", dir + "/back.bin"}).status, 0);
        // No --from was given, so the GNU form must be understood from a plain .s name, with even
        // words like 0xF111 coming back unchanged.
        EXPECT_EQ(ReadFileBytes(dir + "/back.bin"), c.bytes);
    }
}

// A header of static const words can be included by two files of one program.
TEST(ConvertToolchain, ACHeaderCompilesIntoTwoFiles) {
    if (!Installed("cc")) GTEST_SKIP() << "no C compiler";
    const std::string dir = ScratchFolder();
    WriteFileBytes(dir + "/skin.bin", Skin());
    ASSERT_EQ(RunCli({"convert", dir + "/skin.bin", dir + "/skin.h", "--name", "skin"}).status, 0);
    // Both sources include the header and use the array. If it were defined with external linkage,
    // linking the two would fail on a duplicate symbol.
    const std::string one = "#include \"skin.h\"\nint first(void) { return skin[0]; }\n";
    const std::string two =
        "#include \"skin.h\"\nint first(void);\n"
        "int main(void) { return first() == 0x0EA6 && skin[15] == 0x0222 ? 0 : 1; }\n";
    WriteFileBytes(dir + "/one.c", {one.begin(), one.end()});
    WriteFileBytes(dir + "/two.c", {two.begin(), two.end()});
    // The cd lets the short file names work. With -Werror, a mere warning about the generated
    // header fails the test.
    ASSERT_EQ(Shell("cd " + Quoted(dir) + " && cc -std=c99 -Wall -Werror -o prog one.c two.c"), 0);
    // The program exits with 0 only if the first word, seen through one.c, is 0x0EA6 and the last,
    // seen in two.c, is 0x0222.
    EXPECT_EQ(Shell(Quoted(dir + "/prog")), 0);
}

TEST(ConvertToolchain, LabelledPalettesAreListedAndPickedByLabel) {
    const std::string dir = ScratchFolder();
    // The labels use different directives and number styles on purpose of coverage: .word with 0x
    // and dc.w with $ must both be read from one file.
    const std::string source = "PalSkin:\n\t.word 0x0EA6, 0x0ACE\nPalRamp:\n\tdc.w $0000,$0EEE\n";
    WriteFileBytes(dir + "/pals.s", {source.begin(), source.end()});
    WriteFileBytes(dir + "/skin.bin", Skin());
    const CliRun ramp = RunCli({"convert", dir + "/pals.s", dir + "/ramp.bin", "--label", "PalRamp"});
    EXPECT_EQ(ramp.status, 0) << ramp.err;
    EXPECT_EQ(ReadFileBytes(dir + "/ramp.bin"), BigEndian({0x0000, 0x0EEE}));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Leaving out the label when there are two palettes ends with 2, while a label the file does
    // not hold ends with 1. Both messages list the labels there are. --label is also refused for a
    // .bin input, and "2pal" fails because it starts with a digit.
    const std::vector<Case> cases = {
        {{dir + "/pals.s", dir + "/out.bin"},
         2,
         dir + "/pals.s: the file holds 2 palettes: PalSkin, PalRamp; choose one with --label\n"},
        {{dir + "/pals.s", dir + "/out.bin", "--label", "PalFire"},
         1,
         dir + "/pals.s: no words under the label \"PalFire\"; the file holds PalSkin, PalRamp\n"},
        {{dir + "/skin.bin", dir + "/out.gpl", "--label", "PalSkin"},
         2,
         dir + "/skin.bin: --label picks a palette out of assembler source only\n"},
        {{dir + "/skin.bin", dir + "/out.h", "--name", "2pal"},
         1,
         dir + "/out.h: the name \"2pal\" is no identifier: letters, digits and \"_\", not a digit first\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(Args({"convert"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cromlet-cli: " + c.message);
    }
    for (const char* out : {"/out.bin", "/out.gpl", "/out.h"}) EXPECT_FALSE(std::filesystem::exists(dir + out));
    // find reads palette files as convert does, and says the same.
    const CliRun find = RunCli({"find", Fixture("palettes.bin"), dir + "/pals.s"});
    // The status differs from convert's 2 for the same file, and the message stops before the
    // advice to use --label.
    EXPECT_EQ(find.status, 1);
    EXPECT_EQ(find.err, "cromlet-cli: " + dir + "/pals.s: the file holds 2 palettes: PalSkin, PalRamp\n");
}

TEST(ConvertToolchain, DroppedSpareBitsAreReported) {
    const std::string dir = ScratchFolder();
    // Colours are counted from 0. 0xF111 has its top four bits and the lowest bit of each lower
    // digit set, and 0x0EEF has bit 0 set; all of these lie outside 0x0EEE. Hence two words, the
    // first being colour 1.
    WriteFileBytes(dir + "/odd.bin", BigEndian({0x0EEE, 0xF111, 0x0E00, 0x0EEF}));
    const struct {
        const char* out;
        std::string warning;
    } cases[] = {
        {"odd.gpl", "2 words have bits set outside the colour (first: colour 1, $F111); gpl files drop them"},
        {"odd.hex", "2 words have bits set outside the colour (first: colour 1, $F111); hex files drop them"},
        {"odd.png", "2 words have bits set outside the colour (first: colour 1, $F111); png files drop them"},
        {"odd.s", ""},
        {"odd.h", ""},
        {"odd2.bin", ""},
    };
    // The last output is odd2.bin because odd.bin is the input, and convert refuses to write over
    // that. Formats that store the words themselves keep the bits and have nothing to report.
    for (const auto& c : cases) {
        const CliRun run = RunCli({"convert", dir + "/odd.bin", dir + "/" + c.out});
        EXPECT_EQ(run.status, 0);
        // An empty warning demands that standard error be empty too, not just free of this
        // message.
        EXPECT_EQ(run.err, c.warning.empty() ? "" : "cromlet-cli: " + dir + "/" + c.out + ": " + c.warning + "\n");
    }
    // A single affected word checks the singular wording, "1 word has", beside the plural above.
    WriteFileBytes(dir + "/one.bin", BigEndian({0x0EEE, 0x0001}));
    EXPECT_EQ(RunCli({"convert", dir + "/one.bin", dir + "/one.act"}).err,
              "cromlet-cli: " + dir +
                  "/one.act: 1 word has bits set outside the colour (first: colour 1, $0001); "
                  "act files drop them\n");
}

}  // namespace
