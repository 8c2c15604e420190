// checksum: ok and wrong with both values and their exit statuses, --fix
// writing only the two header bytes, and the files it refuses untouched.
#include <gtest/gtest.h>

#include <cstdio>

#include "RomFiles.h"

namespace {

// Taking 16 bits drops any carry above $FFFF, and the longest text, "$FFFF" with its terminator,
// needs 6 of the 8 bytes.
std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value);
    return text;
}

TEST(Checksum, ReportsAndFixes) {
    // The cases below rely on this fixture's header holding $54E9 and matching its contents.
    const Bytes original = ReadFileBytes(Fixture("palettes.bin"));
    Bytes edited = original;
    // An even offset is the high byte of its word, so the sum moves by a nonzero multiple of $100
    // and cannot stay the same.
    edited[0x1000] ^= 0x21;  // one byte changed after the header
    Bytes odd = original;
    // Counted as the word $4000, it takes the sum from $54E9 to $94E9.
    odd.push_back(0x40);  // an odd length: the last byte is a high byte
    // Ends exactly where summing starts, so the sum of nothing, $0000, has to be written.
    Bytes headerOnly(original.begin(), original.begin() + 0x200);
    struct Case {
        const char* what;
        Bytes rom;
        bool fix;
        int status;
        std::string says;  // after "NAME: checksum "
        Bytes after;
    };
    const std::vector<Case> cases = {
        {"the fixture", original, false, 0, "ok, $54E9", original},
        {"the fixture, fixed", original, true, 0, "ok, $54E9", original},
        {"an edited byte", edited, false, 1,
         "wrong, the header holds $54E9, the contents sum to " + Hex(SumFrom200(edited)), edited},
        {"an edited byte, fixed", edited, true, 0, "fixed, $54E9 -> " + Hex(SumFrom200(edited)), WithSumFixed(edited)},
        {"an odd length", odd, true, 0, "fixed, $54E9 -> " + Hex(0x54E9 + 0x4000), WithSumFixed(odd)},
        {"nothing after the header", headerOnly, true, 0, "fixed, $54E9 -> $0000", WithSumFixed(headerOnly)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ScratchFolder();
        // Written anew for each case, so one case's fix cannot reach the next.
        WriteFileBytes(dir + "/rom.bin", c.rom);
        const CliRun run = RunCli(c.fix ? std::vector<std::string>{"checksum", "--fix", dir + "/rom.bin"}
                                        : std::vector<std::string>{"checksum", dir + "/rom.bin"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, dir + "/rom.bin: checksum " + c.says + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFileBytes(dir + "/rom.bin"), c.after);
        // Status 0 covers both "ok" and "fixed", so the header must match the contents exactly
        // then; only the edited file left unfixed has status 1.
        EXPECT_EQ(HeaderSum(c.after) == SumFrom200(c.after), c.status == 0);
        // Fixed or not, a second look finds it as it now is.
        EXPECT_EQ(RunCli({"checksum", dir + "/rom.bin"}).status, c.status == 0 ? 0 : 1);
    }
}

TEST(Checksum, RefusesFilesWithoutTheHeader) {
    const std::string dir = ScratchFolder();
    Bytes noName = ReadFileBytes(Fixture("palettes.bin"));
    noName[0x100] = 'X';
    WriteFileBytes(dir + "/noname.bin", noName);
    const std::string le = CopyRom(dir, "le.bin", "palettes-le.bin");
    const std::string tiny = CopyRom(dir, "tiny.cram", "palettes.cram");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{dir + "/noname.bin"}, 2, dir + "/noname.bin: no Mega Drive header: the console name at $100 is not SEGA"},
        {{"--fix", le}, 2, le + ": no Mega Drive header"},
        {{"--fix", tiny}, 2, tiny + ": too short for a Mega Drive header (128 bytes, the header ends at $200)"},
        {{dir + "/missing.bin"}, 2, dir + "/missing.bin: No such file or directory"},
        {{"--fix", dir}, 2, dir + ": not a regular file"},
        {{}, 2, "ROM is required"},
    };
    // Listed once the inputs are in place, so a file left behind or removed by a refused run shows
    // up as a difference.
    const auto names = NamesIn(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(Args({"checksum"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // A search, not an equality, because some expected messages are only the beginning of what
        // is printed.
        EXPECT_NE(run.err.find("cromlet-cli: " + c.message), std::string::npos) << run.err;
        EXPECT_EQ(NamesIn(dir), names);
    }
    // The list of names would not reveal bytes changed in place, so the contents are compared too.
    EXPECT_EQ(ReadFileBytes(dir + "/noname.bin"), noName);
    EXPECT_EQ(ReadFileBytes(le), ReadFileBytes(Fixture("palettes-le.bin")));
}

TEST(Checksum, FixKeepsTheFilesIdentity) {
    const std::string dir = ScratchFolder();
    Bytes edited = ReadFileBytes(Fixture("palettes.bin"));
    // Flips one bit past the header, so the stored sum is wrong and the fix really has to write.
    edited[0x2000] ^= 1;
    WriteFileBytes(dir + "/rom.bin", edited);
    ASSERT_EQ(::chmod((dir + "/rom.bin").c_str(), 0640), 0);
    // The fix goes through the second name and is checked through the first: replacing the file by
    // a new one would leave rom.bin with its old bytes.
    ASSERT_EQ(::link((dir + "/rom.bin").c_str(), (dir + "/other.bin").c_str()), 0);
    const Identity before = IdentityOf(dir + "/rom.bin");
    ASSERT_EQ(RunCli({"checksum", "--fix", dir + "/other.bin"}).status, 0);
    EXPECT_EQ(IdentityOf(dir + "/rom.bin"), before);
    EXPECT_EQ(ReadFileBytes(dir + "/rom.bin"), WithSumFixed(edited));
    // Just the two links remain, with no temporary file beside them.
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"other.bin", "rom.bin"}));
}

}  // namespace
