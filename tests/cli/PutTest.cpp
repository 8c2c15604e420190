// put: a palette from every format convert reads written into a copy of the
// fixture ROM; the old words printed first and undoing the change; every
// refusal and failed write leaving the file byte for byte as it was; the
// file's identity kept after a write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "Interleave.h"
#include "RomFiles.h"

namespace {

// Sixteen distinct colours, one full palette line. Each word keeps to the Mega Drive layout
// 0000BBB0GGG0RRR0, with a zero top digit and even digits after it, so no bits outside the colour
// fields are there to be lost on the way through another format.
const std::vector<std::uint16_t> kWords = {0x0000, 0x0246, 0x048C, 0x06C2, 0x0808, 0x0A4E, 0x0C84, 0x0ECA,
                                           0x0E00, 0x00E0, 0x000E, 0x0EEE, 0x0222, 0x0444, 0x0666, 0x0888};

// The assembler text put is expected to print: sixteen words to a dc.w line, parted by commas,
// with a newline at the end. Word 0 opens the first line, word 16 starts a new one, and 0x0246
// comes out as $0246.
std::string Listing(const std::vector<std::uint16_t>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "$%04X", words[i]);
        text += (i % 16 == 0 ? (i ? "\ndc.w " : "dc.w ") : ",") + std::string(word);
    }
    return text + "\n";
}

// Reads big-endian words, so the bytes 02 46 give 0x0246. The count is in words, not bytes, and
// the address may be odd. Nothing checks the range: at + 2 * count must not pass the end of the
// ROM.
std::vector<std::uint16_t> WordsIn(const Bytes& rom, std::size_t at, std::size_t count) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < count; ++i) words.push_back(std::uint16_t(rom[at + 2 * i] << 8 | rom[at + 2 * i + 1]));
    return words;
}

// kWords as raw words, and converted from them to the format named.
std::string Palette(const std::string& dir, const std::string& format) {
    // The raw file is written whatever the format, as it is the source for convert. A folder used
    // for another format therefore holds palette.bin as well, which tests that count or list names
    // must allow for.
    Bytes raw;
    for (std::uint16_t w : kWords) raw.insert(raw.end(), {std::uint8_t(w >> 8), std::uint8_t(w)});
    WriteFileBytes(dir + "/palette.bin", raw);
    if (format == "bin") return dir + "/palette.bin";
    const std::string path = dir + "/palette." + format;
    const CliRun run = RunCli({"convert", dir + "/palette.bin", path});
    EXPECT_EQ(run.status, 0) << run.err;
    return path;
}

TEST(Put, WritesAPaletteFromEveryFormatConvertReadsAndPrintsTheOldWords) {
    const Bytes original = ReadFileBytes(Fixture("palettes.bin"));
    // Taken from the untouched fixture, since put prints what stood at the address before the
    // write.
    const std::string oldListing = Listing(WordsIn(original, 0x372, 16));
    for (const std::string format : {"bin", "s", "asm", "inc", "c", "h", "gpl", "pal", "act", "tpl", "hex", "png"}) {
        SCOPED_TRACE(format);
        const std::string dir = ScratchFolder();
        const std::string rom = CopyRom(dir);
        const CliRun run = RunCli({"put", rom, "$372", Palette(dir, format)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, oldListing);
        // Without --fix-checksum the header keeps its stored $54E9 while the new colours change
        // the sum, so put warns. The second figure is worked out here from the expected contents
        // rather than copied from the program's output.
        EXPECT_EQ(
            run.err, "cromlet-cli: " + rom + ": the header checksum $54E9 does not match the contents ($" + [&] {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04X", SumFrom200(WithWords(original, 0x372, kWords)));
                return std::string(hex);
            }() + "); --fix-checksum mends it\n");
        EXPECT_EQ(ReadFileBytes(rom), WithWords(original, 0x372, kWords));
    }
}

TEST(Put, OptionsAndPlaces) {
    const Bytes original = ReadFileBytes(Fixture("palettes.bin"));
    const Bytes cram = ReadFileBytes(Fixture("palettes.cram"));
    // All of colour memory: 64 words, or 128 bytes. The save state case below must write just
    // these.
    const std::vector<std::uint16_t> cramWords = WordsIn(cram, 0, 64);
    struct Case {
        const char* what;
        std::vector<std::string> args;  // after FILE; "PAL" is the .s palette
        Bytes expected;
        std::string fixture = "palettes.bin";
    };
    // Each expected value is a whole ROM, so a stray byte outside the palette fails the case too.
    // The address $6D9 shows that words need not start on an even byte, and the little-endian case
    // expects the big-endian result with its bytes swapped.
    const std::vector<Case> cases = {
        {"checksum fixed in the same write",
         {"$372", "PAL", "--fix-checksum"},
         WithSumFixed(WithWords(original, 0x372, kWords))},
        {"a dry run changes nothing", {"$372", "PAL", "--dry-run", "--fix-checksum"}, original},
        {"an odd address", {"$6D9", "PAL"}, WithWords(original, 0x6D9, kWords)},
        {"forced past a shorter palette", {"$5A2", "PAL", "--force"}, WithWords(original, 0x5A2, kWords)},
        {"forced where no palette is", {"0", "PAL", "--force"}, WithWords(original, 0, kWords)},
        {"a save state's colour memory", {"$644", Fixture("palettes.state")}, WithWords(original, 0x644, cramWords)},
        {"little-endian words",
         {"$372", "PAL", "--little-endian"},
         Swapped(WithWords(original, 0x372, kWords)),
         "palettes-le.bin"},
        {"named format", {"$372", "PALX", "--from", "s"}, WithWords(original, 0x372, kWords)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ScratchFolder();
        const std::string rom = CopyRom(dir, "rom.bin", c.fixture);
        const std::string pal = Palette(dir, "s");
        // The same text under a suffix that names no format, so the PALX case depends on --from.
        WriteFileBytes(dir + "/palette.x", ReadFileBytes(pal));
        std::vector<std::string> args = {"put", rom};
        // The palette's path is known only once this case's scratch folder exists, so the table
        // holds placeholders that are filled in here.
        for (const std::string& a : c.args) args.push_back(a == "PAL" ? pal : a == "PALX" ? dir + "/palette.x" : a);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(rom), c.expected);
    }
}

// --from takes every format put reads, by the names convert's --from takes
// (and png): files whose names say nothing.
TEST(Put, FromNamesEveryFormatItReads) {
    const Bytes original = ReadFileBytes(Fixture("palettes.bin"));
    const struct {
        const char* from;
        std::string address;
        std::vector<std::string> more;
        Bytes expected;
    } cases[] = {
        {"hex", "$372", {}, WithWords(original, 0x372, kWords)},
        {"gas", "$372", {}, WithWords(original, 0x372, kWords)},
        {"rom", "$372", {}, WithWords(original, 0x372, kWords)},
        {"PNG", "$372", {}, WithWords(original, 0x372, kWords)},
        // The whole ROM an interleaved dump holds, put back over itself.
        {"smd", "0", {"--force"}, original},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const std::string dir = ScratchFolder();
        const std::string rom = CopyRom(dir);
        std::string from = c.from;
        // Lowered only to choose the source file. The command below still gets c.from as written,
        // so "PNG" checks that --from ignores case. The cast keeps tolower away from negative
        // values, for which it is undefined.
        for (char& ch : from) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        std::string source;
        if (from == "smd") {
            source = dir + "/rom.smd";
            // The 16384-byte fixture is exactly one interleave block, so the dump is 512 + 16384 =
            // 16896 bytes. Putting it back unchanged needs the header dropped and the odd and even
            // bytes rejoined. The case passes --force because no palette starts at 0.
            WriteFileBytes(source, Interleaved(original));
        } else if (from == "gas") {
            source = dir + "/palette.gas";
            ASSERT_EQ(RunCli({"convert", Palette(dir, "bin"), source, "--to", "gas"}).status, 0);
        } else {
            // "rom" is given the raw words, as it names the same plain big-endian bytes as "bin".
            source = Palette(dir, from == "rom" ? "bin" : from);
        }
        // Copied to a name without a suffix, which leaves --from as the only hint of the format.
        WriteFileBytes(dir + "/unnamed", ReadFileBytes(source));
        std::vector<std::string> args = {"put", rom, c.address, dir + "/unnamed", "--from", c.from};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(rom), c.expected);
    }
}

TEST(Put, ADryRunShowsBothAndTheOldWordsUndoThePut) {
    const std::string dir = ScratchFolder();
    const std::string rom = CopyRom(dir);
    const Bytes original = ReadFileBytes(rom);
    const std::string pal = Palette(dir, "gpl");
    const CliRun dry = RunCli({"put", rom, "$372", pal, "--dry-run", "--fix-checksum"});
    EXPECT_EQ(dry.status, 0);
    // A dry run prints both listings under lines starting with a semicolon, an assembler comment,
    // while the real put further down prints the old words alone.
    EXPECT_EQ(dry.out,
              "; $372 now:\n" + Listing(WordsIn(original, 0x372, 16)) + "; $372 after put:\n" + Listing(kWords));
    EXPECT_NE(dry.err.find("would fix the header checksum: $54E9 -> $"), std::string::npos) << dry.err;
    EXPECT_EQ(ReadFileBytes(rom), original);

    const CliRun put = RunCli({"put", rom, "$372", pal, "--fix-checksum"});
    ASSERT_EQ(put.status, 0);
    EXPECT_EQ(put.err.rfind("cromlet-cli: " + rom + ": fixed the header checksum: $54E9 -> $", 0), 0u) << put.err;
    // The output of put is itself assembler source, so saving it with the .s suffix makes it a
    // palette that the next put can read.
    WriteFileBytes(dir + "/undo.s", Bytes(put.out.begin(), put.out.end()));
    const CliRun undo = RunCli({"put", rom, "$372", dir + "/undo.s", "--fix-checksum"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, Listing(kWords));
    // Equality of the whole file covers the checksum as well: putting the old words back with
    // --fix-checksum must bring the header back to $54E9.
    EXPECT_EQ(ReadFileBytes(rom), original);
}

TEST(Put, RefusalsWriteNothing) {
    const std::string dir = ScratchFolder();
    const std::string rom = CopyRom(dir);
    const Bytes original = ReadFileBytes(rom);
    const std::string pal = Palette(dir, "s");
    // Only the first word of a GIMP palette's opening line, so the name picks the right reader and
    // the contents fail in it.
    WriteFileBytes(dir + "/bad.gpl", {'G', 'I', 'M', 'P'});
    WriteFileBytes(dir + "/plain.bin", Bytes(4096, 0x02));  // colour words, but no header
    const std::string gpl = Palette(dir, "gpl");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // $3FF0 is 16368, which leaves 16 bytes, while 16 colours need 32. The case at 16384 adds
    // --force to show that it lifts the palette checks but not the end of the file. Usage errors
    // such as a bad address or format name give status 2, the others 1.
    const std::vector<Case> cases = {
        {{rom, "$3FF0", pal}, 1, rom + ": 16 colours from $3FF0 run past the end (16384 bytes)"},
        {{rom, "16384", pal, "--force"}, 1, rom + ": 16 colours from $4000 run past the end"},
        {{rom, "$5A2", pal},
         1,
         rom + ": the palette found at $5A2 holds 15 colours, this one 16; --force writes past it"},
        {{rom, "0", pal}, 1, rom + ": no palette found at $0 (no run of colour words starts there); --force writes"},
        {{dir + "/plain.bin", "0", pal, "--fix-checksum", "--force"},
         1,
         dir + "/plain.bin: no Mega Drive header: the console name at $100 is not SEGA"},
        {{rom, "$372", dir + "/bad.gpl"}, 1, dir + "/bad.gpl: "},
        {{rom, "$372", dir + "/missing.s"}, 1, dir + "/missing.s: "},
        {{rom, "$372", dir + "/palette"}, 2, dir + "/palette: unknown format; name it with --from"},
        {{rom, "$372", pal, "--from", "xyz"},
         2,
         "--from: xyz not in {bin,rom,md,gen,68k,sgd,smd,tpl,asm,s,inc,gas,c,h,gpl,pal,act,hex,png}"},
        {{rom, "$372", gpl, "--from", "act"}, 1, gpl + ": "},
        {{rom, "$372", Fixture("palettes.json"), "--from", "png"}, 1, Fixture("palettes.json") + ": not a PNG image"},
        {{rom, "zz", pal}, 2, "ADDRESS: 'zz' is not an address"},
        {{dir + "/missing.bin", "$372", pal}, 1, dir + "/missing.bin: "},
        {{dir, "$372", pal}, 1, dir + ": not a regular file"},
    };
    // The file has to exist, so that its missing suffix is what gets refused and not a missing
    // file. It is written before the names are listed, or the list would not match.
    WriteFileBytes(dir + "/palette", {'x'});
    const auto names = NamesIn(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(Args({"put"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // Only the start is compared: several messages end at the colon, where the reason for the
        // failure follows.
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(ReadFileBytes(rom), original);
        // The checksum case names plain.bin and not the ROM, so that file needs its own check.
        EXPECT_EQ(ReadFileBytes(dir + "/plain.bin"), Bytes(4096, 0x02));
        EXPECT_EQ(NamesIn(dir), names);
    }
}

// A write that fails (here under a file-size limit smaller than the ROM)
// leaves the ROM whole and no file beside it, whether the save replaces the
// file or, for a file with a second name, writes it in place.
TEST(Put, AFailedWriteLeavesTheFileWhole) {
    const std::string dir = ScratchFolder();
    const std::string rom = CopyRom(dir);
    const std::string linked = CopyRom(dir, "linked.bin");
    // The second name is what steers the save to writing in place; rom has a single name and may
    // be replaced.
    ASSERT_EQ(::link(linked.c_str(), (dir + "/other.bin").c_str()), 0);
    const std::string pal = Palette(dir, "s");
    const Bytes original = ReadFileBytes(rom);
    const auto names = NamesIn(dir);
    for (const std::string& file : {rom, linked}) {
        for (const auto& command :
             std::vector<std::vector<std::string>>{{"put", file, "$372", pal}, {"checksum", "--fix", file}}) {
            SCOPED_TRACE(command[0] + " " + file);
            // checksum --fix needs a wrong sum to have something to write, so the colours are
            // changed here without mending the header.
            if (command[0] == "checksum") WriteFileBytes(file, WithWords(original, 0x372, kWords));
            const Bytes before = ReadFileBytes(file);
            // The limit is a quarter of the 16384-byte ROM, so writing the whole file out cannot
            // finish.
            const CliRun run = RunCliWithFileSizeLimit(command, 4096);
            EXPECT_EQ(run.status, command[0] == "checksum" ? 2 : 1) << run.err;
            EXPECT_NE(run.err.find("cromlet-cli: " + file + ": "), std::string::npos) << run.err;
            // Compared with the contents just before the command, not with original, since the
            // checksum case starts from an altered file.
            EXPECT_EQ(ReadFileBytes(file), before);
            EXPECT_EQ(NamesIn(dir), names);
            WriteFileBytes(file, original);
        }
    }
}

// The file written is the same file: its inode (a second name sees the
// change), its mode, and a symbolic link to it stays a link.
TEST(Put, KeepsTheFilesIdentity) {
    const std::string dir = ScratchFolder();
    const std::string rom = CopyRom(dir);
    // A mode unlike the usual defaults, so that a file created afresh would show.
    ASSERT_EQ(::chmod(rom.c_str(), 0640), 0);
    ASSERT_EQ(::link(rom.c_str(), (dir + "/other.bin").c_str()), 0);
    ASSERT_EQ(::symlink(rom.c_str(), (dir + "/alias.bin").c_str()), 0);
    // Taken after the mode and the second name are set, as both are part of what must survive.
    const Identity before = IdentityOf(rom);
    const Bytes original = ReadFileBytes(rom);
    const std::string pal = Palette(dir, "s");
    // All three names lead to one file: directly, through the symbolic link and through the hard
    // link. Whichever is given to put, rom must keep its identity.
    for (const std::string& name : {rom, dir + "/alias.bin", dir + "/other.bin"}) {
        SCOPED_TRACE(name);
        WriteFileBytes(rom, original);
        ASSERT_EQ(RunCli({"put", name, "$372", pal, "--fix-checksum"}).status, 0);
        EXPECT_EQ(IdentityOf(rom), before);
        // Read through the second name: had put moved a new file over the first one, other.bin
        // would still hold the old colours.
        EXPECT_EQ(ReadFileBytes(dir + "/other.bin"), WithSumFixed(WithWords(original, 0x372, kWords)));
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "/alias.bin"));
        EXPECT_EQ(NamesIn(dir).size(), 5u);  // rom, other, alias, palette.bin, palette.s: no leftovers
    }
    // A file with one name may be replaced by a new one; its mode stays.
    const std::string single = CopyRom(dir, "single.bin");
    // Again an unusual mode, which a new file would get only if put copies it over.
    ASSERT_EQ(::chmod(single.c_str(), 0604), 0);
    ASSERT_EQ(RunCli({"put", single, "$372", pal}).status, 0);
    EXPECT_EQ(IdentityOf(single).mode & 07777, 0604u);
    EXPECT_EQ(ReadFileBytes(single), WithWords(original, 0x372, kWords));
}

// Python's standard library reads the colour table of the fixture image on
// its own; the colours put from it and from the image must agree.
TEST(Put, ThePngColourTableAgreesWithPython) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string dir = ScratchFolder();
    const std::string rom = CopyRom(dir);
    // The script walks the PNG chunks, each 12 bytes plus its body: four of length, four of type
    // and four of CRC, which covers type and body. It cuts PLTE into three-byte colours and writes
    // them as a GIMP palette. A bad CRC or a missing table raises an exception, and the exit
    // status then stops the test.
    const std::string script = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
at, table = 8, None
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert zlib.crc32(kind + body) == struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]
    if kind == b'PLTE':
        table = [body[i:i + 3] for i in range(0, length, 3)]
    at += 12 + length
with open(sys.argv[2], 'w') as out:
    out.write('GIMP Palette\n#\n')
    for r, g, b in table:
        out.write('%d %d %d\n' % (r, g, b))
)";
    WriteFileBytes(dir + "/table.py", Bytes(script.begin(), script.end()));
    const std::string png = Fixture("palettes.png");
    ASSERT_EQ(std::system(("python3 " + dir + "/table.py " + png + " " + dir + "/table.gpl").c_str()), 0);
    // Dry runs leave the ROM alone, so both commands start from the same old words and their
    // listings can be compared directly.
    const CliRun fromPng = RunCli({"put", rom, "$644", png, "--dry-run", "--force"});
    const CliRun fromGpl = RunCli({"put", rom, "$644", dir + "/table.gpl", "--dry-run", "--force"});
    EXPECT_EQ(fromPng.status, 0) << fromPng.err;
    EXPECT_EQ(fromPng.out, fromGpl.out);
    // Two empty outputs would be equal too; this makes sure that listings were printed.
    EXPECT_GT(fromPng.out.size(), 100u);
}

}  // namespace
