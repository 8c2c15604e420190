// patch: IPS and BPS files made from two files on disk, applied with the
// appliers written apart from the program, over random edits, the first and
// last byte, a grown and a shrunk file and the IPS offset that reads "EOF";
// the refusals and what they leave.
#include <gtest/gtest.h>

#include <random>

#include "RomFiles.h"
#include "../support/PatchAppliers.h"

namespace {

// Overwrites runs of 1 to 32 bytes at places drawn from the seed; the same seed gives the same
// edits. A run starts at size - 33 at the latest and so ends at size - 2 at most: the bounds hold,
// and the last byte is never touched, which is why it has a case of its own. The input must be
// longer than 32 bytes, or the modulus is zero or wraps.
Bytes Edited(Bytes bytes, int edits, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = random() % (bytes.size() - 32);
        for (std::size_t k = 0, n = 1 + random() % 32; k < n; ++k) bytes[at + k] = std::uint8_t(random());
    }
    return bytes;
}

// Sets one byte of a copy, first growing it with zeros when the place lies at or past the end.
Bytes At(Bytes bytes, std::size_t at, std::uint8_t value) {
    if (bytes.size() <= at) bytes.resize(at + 1);
    bytes[at] = value;
    return bytes;
}

TEST(Patch, IpsAndBpsApplyToTheEditedFile) {
    const Bytes rom = ReadFileBytes(Fixture("palettes.bin"));
    // The 64 bytes beyond the offset leave room for the 40-byte run that starts there in the last
    // case.
    Bytes large(0x454F46 + 64, 0xFF);  // reaches past the offset that reads "EOF"
    std::copy(rom.begin(), rom.end(), large.begin());
    Bytes grown = rom;
    grown.resize(rom.size() * 2, 0xFF);
    struct Case {
        const char* what;
        Bytes original, edited;
    };
    const std::vector<Case> cases = {
        {"the same file", rom, rom},
        {"random edits", rom, Edited(rom, 40, 1)},
        {"the first byte", rom, At(rom, 0, 0x4F)},
        {"the last byte", rom, At(rom, rom.size() - 1, 0x00)},
        {"grown, padded with $FF", rom, Edited(grown, 5, 2)},
        {"shrunk", rom, Bytes(rom.begin(), rom.begin() + 0x3000)},
        {"a change at the offset that reads EOF", large, At(large, 0x454F46, 0x12)},
        {"a run from the offset that reads EOF", large,
         [&] {
             Bytes b = large;
             std::fill(b.begin() + 0x454F46, b.begin() + 0x454F46 + 40, 0x00);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ScratchFolder();
        WriteFileBytes(dir + "/original.bin", c.original);
        WriteFileBytes(dir + "/edited.bin", c.edited);
        // The upper-case suffix must choose the IPS format too: whatever is not "bps" goes to
        // ApplyIps below.
        for (const std::string kind : {"ips", "bps", "IPS"}) {
            const std::string out = dir + "/change." + kind;
            const CliRun run = RunCli({"patch", dir + "/original.bin", dir + "/edited.bin", out});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out + run.err, "");
            const Bytes patch = ReadFileBytes(out);
            // An applier that throws on a malformed patch becomes a failure of this kind alone,
            // and the remaining kinds and cases still run.
            try {
                EXPECT_EQ(kind == "bps" ? appliers::ApplyBps(c.original, patch) : appliers::ApplyIps(c.original, patch),
                          c.edited)
                    << kind;
            } catch (const std::exception& e) {
                ADD_FAILURE() << kind << ": " << e.what();
            }
        }
        EXPECT_EQ(ReadFileBytes(dir + "/original.bin"), c.original);
        EXPECT_EQ(ReadFileBytes(dir + "/edited.bin"), c.edited);
    }
    // Two equal files make an empty patch.
    const std::string dir = ScratchFolder();
    WriteFileBytes(dir + "/a.bin", rom);
    ASSERT_EQ(RunCli({"patch", dir + "/a.bin", dir + "/a.bin", dir + "/same.ips"}).status, 0);
    // With no records between them, the five-byte header is followed at once by the three-byte end
    // mark.
    EXPECT_EQ(ReadFileText(dir + "/same.ips"), "PATCHEOF");
}

TEST(Patch, RefusalsLeaveTheFilesAlone) {
    const std::string dir = ScratchFolder();
    const Bytes rom = ReadFileBytes(Fixture("palettes.bin"));
    WriteFileBytes(dir + "/a.bin", rom);
    WriteFileBytes(dir + "/b.bin", At(rom, 100, 1));
    Bytes huge(std::size_t(16) << 20, 0);
    WriteFileBytes(dir + "/huge.bin", huge);
    // Six bytes longer than huge.bin: five zeros, then the 1. The difference starts where the
    // shorter file ends, at 16 << 20 = 16777216, one more than the largest offset an IPS record's
    // three bytes can hold.
    WriteFileBytes(dir + "/huge2.bin", At(huge, (std::size_t(16) << 20) + 5, 1));
    WriteFileBytes(dir + "/keep.ips", {'k'});
    // A hard link gives a.bin a second name, so comparing paths would not show that the output is
    // an input; the file itself has to be compared.
    ASSERT_EQ(::link((dir + "/a.bin").c_str(), (dir + "/also.ips").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // A patch name with the wrong suffix ends with status 2; trouble with the files or their
    // contents ends with 1.
    const std::vector<Case> cases = {
        {{dir + "/a.bin", dir + "/b.bin", dir + "/out.xdelta"}, 2, dir + "/out.xdelta: name the patch .ips or .bps"},
        {{dir + "/a.bin", dir + "/b.bin", dir + "/out"}, 2, dir + "/out: name the patch .ips or .bps"},
        {{dir + "/huge.bin", dir + "/huge2.bin", dir + "/keep.ips"},
         1,
         dir + "/keep.ips: a change at 16777216 lies past 16 MiB, where an IPS record cannot start; make a BPS patch"},
        {{dir + "/a.bin", dir + "/b.bin", dir + "/also.ips"},
         1,
         dir + "/also.ips: is one of the input files; choose another name for the patch"},
        {{dir + "/a.bin", dir + "/missing.bin", dir + "/new.bps"}, 1, dir + "/missing.bin: No such file or directory"},
        {{dir + "/a.bin", dir, dir + "/new.bps"}, 1, dir + ": not a regular file"},
        {{dir + "/a.bin", dir + "/b.bin", dir + "/no/such/folder.bps"}, 1, dir + "/no/such/folder.bps: "},
    };
    // Taken once all inputs exist, so a patch or temporary file left behind by a refusal shows up
    // as an extra name.
    const auto names = NamesIn(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(Args({"patch"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 matches only at the very start, so the text after the expected
        // prefix is free. The last case uses this to leave the system's own reason open.
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(NamesIn(dir), names);
    }
    EXPECT_EQ(ReadFileText(dir + "/keep.ips"), "k");
    // a.bin and also.ips are one file, so this also shows that nothing was written through the
    // second name.
    EXPECT_EQ(ReadFileBytes(dir + "/a.bin"), rom);
}

}  // namespace
