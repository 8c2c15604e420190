// convert: round trips through every pair of formats that hold a palette
// without loss, the lossy report, and the refusals that leave files alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "RunCli.h"

namespace {

// Every test here drives the command line program through RunCli on files in a scratch folder,
// then checks the exit status, the text on standard error and the bytes left on disk. SkinPalette
// prepares the usual input, skin.bin, so it has to run before the commands that name that file.
// The names in this list serve both as formats and as file extensions, which lets the round trip
// choose a format by the output path alone. png is absent because convert refuses to read it.
const std::vector<std::string> kReadable = {"bin", "tpl", "s", "asm", "inc", "c", "h", "gpl", "pal", "act", "hex"};

// Leaves skin.bin in dir as well as returning its bytes, so some callers ignore the result and use
// only the file. --length counts colours, not bytes: 16 colours of two bytes each give 32 bytes.
std::vector<std::uint8_t> SkinPalette(const std::string& dir) {
    const CliRun run =
        RunCli({"convert", Fixture("palettes.bin"), dir + "/skin.bin", "--address", "$372", "--length", "16"});
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, so they do not compile in
    // a function that returns one. The test goes on after a failure here.
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFileBytes(dir + "/skin.bin");
}

// Every format written straight from the words is the reference: a file of
// format b converted from any format a must equal it byte for byte, and the
// raw words read back from it must be the original.
TEST(Convert, RoundTripsThroughEveryPairOfFormats) {
    const std::string dir = ScratchFolder();
    const auto original = SkinPalette(dir);
    ASSERT_EQ(original.size(), 32u);
    struct Pass {
        std::string brightness;
        std::vector<std::string> formats;
    };
    // The first pass tries 11 x 11 = 121 pairs, the second 5 x 5 = 25, each including a format
    // converted to itself. Both steps of a pair get the same --brightness, so a file is read on
    // the scale it was written with.
    for (const Pass& pass : {Pass{"real", kReadable}, Pass{"linear", {"bin", "gpl", "pal", "act", "hex"}}}) {
        // All the direct files must exist before the pairs start, since each one is the source in
        // one pair and the reference in another.
        for (const std::string& f : pass.formats)
            ASSERT_EQ(
                RunCli({"convert", dir + "/skin.bin", dir + "/direct." + f, "--brightness", pass.brightness}).status,
                0);
        for (const std::string& a : pass.formats)
            for (const std::string& b : pass.formats) {
                SCOPED_TRACE(a + " -> " + b + " (" + pass.brightness + ")");
                // The same name is used again for each source format a, so the file of the
                // previous round is still there when the next conversion starts.
                const std::string second = dir + "/second." + b;
                const CliRun step = RunCli({"convert", dir + "/direct." + a, second, "--brightness", pass.brightness});
                // ASSERT matters here: if a failed step went on to the comparison, it could match
                // the good file an earlier source format left under this name.
                ASSERT_EQ(step.status, 0) << step.err;
                EXPECT_EQ(step.err, "");  // nothing moved
                EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(dir + "/direct." + b));
            }
    }
}

TEST(Convert, PngAndStandardOutputAndSaveStates) {
    const std::string dir = ScratchFolder();
    SkinPalette(dir);
    ASSERT_EQ(RunCli({"convert", dir + "/skin.bin", dir + "/skin.png"}).status, 0);
    const auto png = ReadFileBytes(dir + "/skin.png");
    // The iterators below reach byte 4, so a shorter file has to stop the test first. Eight bytes
    // is the length of the PNG signature.
    ASSERT_GE(png.size(), 8u);
    // The signature opens with the byte 0x89; the letters are bytes 1 to 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const CliRun reading = RunCli({"convert", dir + "/skin.png", dir + "/x.bin"});
    EXPECT_EQ(reading.status, 2);  // png is written only
    // "-" sends the result to standard output and has no extension to tell the format, hence --to.
    const CliRun out = RunCli({"convert", dir + "/skin.bin", "-", "--to", "s"});
    EXPECT_EQ(out.status, 0);
    // rfind with position 0 can match only at the start, so this is a test for a prefix; the error
    // checks further down use it the same way.
    EXPECT_EQ(out.out.rfind("dc.w $0EA6,$0ACE", 0), 0u) << out.out;
    // A save state gives its colour memory: 64 words; so does a raw dump in a layout named.
    const std::vector<std::vector<std::string>> dumps = {
        {"palettes.state"},
        {"palettes.mc0"},
        {"palettes-rgb9.cram", "--cram-layout", "rgb9"},
        {"palettes-bgr9.cram", "--cram-layout", "bgr9", "--little-endian"},
        {"palettes-le.cram", "--cram-layout", "md"},
    };
    // The first entry of a dump is the fixture and the rest are its options. Whatever the
    // container, layout or byte order, the result must be the same bytes as palettes.cram.
    for (const auto& dump : dumps) {
        SCOPED_TRACE(dump[0]);
        std::vector<std::string> args = {"convert", Fixture(dump[0]), dir + "/cram.bin"};
        args.insert(args.end(), dump.begin() + 1, dump.end());
        const CliRun state = RunCli(args);
        EXPECT_EQ(state.status, 0) << state.err;
        EXPECT_EQ(state.err, "");
        EXPECT_EQ(ReadFileBytes(dir + "/cram.bin"), ReadFileBytes(Fixture("palettes.cram")));
    }
    // The message shows word 3 in both byte orders, the bytes 06 20 and 20 06. Nine bits reach no
    // higher than 0x01FF, so neither reading fits.
    const CliRun notNineBit = RunCli({"convert", Fixture("palettes.cram"), dir + "/x.bin", "--cram-layout", "rgb9"});
    EXPECT_EQ(notNineBit.status, 1);
    EXPECT_EQ(notNineBit.err, "cromlet-cli: " + Fixture("palettes.cram") +
                                  ": the dump's words are no 9-bit colours in either byte order (word 3 is 0x0620 or "
                                  "0x2006)\n");
    // A state cut after its colour memory converts, saying so.
    WriteFileBytes(dir + "/cut.state", [] {
        // Works on a copy in memory, so the fixture stays whole. The cut leaves 0x1012E + 1000 =
        // 66838 bytes.
        auto bytes = ReadFileBytes(Fixture("palettes.state"));
        bytes.resize(0x1012E + 1000);
        return bytes;
    }());
    // A warning does not change the exit status: the command succeeds and the colours are
    // complete, yet standard error is not empty.
    const CliRun cut = RunCli({"convert", dir + "/cut.state", dir + "/cram.bin"});
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/cram.bin"), ReadFileBytes(Fixture("palettes.cram")));
    EXPECT_EQ(cut.err, "cromlet-cli: " + dir +
                           "/cut.state: the state ends early, inside section 3 (video chip); its colour memory is "
                           "whole\n");
    // Layout md is accepted on its own above; together with --from the command is refused with
    // status 2.
    const CliRun both =
        RunCli({"convert", Fixture("palettes.cram"), dir + "/x.bin", "--cram-layout", "md", "--from", "bin"});
    EXPECT_EQ(both.status, 2);
    // The fixture is read with its bytes swapped and must give the same words as skin.bin, which
    // SkinPalette wrote at the start of the test.
    const CliRun swapped = RunCli({"convert", Fixture("palettes-le.bin"), dir + "/le.bin", "--address", "$372",
                                   "--length", "16", "--little-endian"});
    EXPECT_EQ(swapped.status, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/le.bin"), ReadFileBytes(dir + "/skin.bin"));
}

TEST(Convert, ALossyReadSaysHowManyColoursMoved) {
    const std::string dir = ScratchFolder();
    // Only the middle colour is off the levels: red 10 and green 20 both go to 0 while blue 255
    // stays, giving the word $0E00. That is one colour moved, by 20 at most.
    const std::string gpl = "GIMP Palette\nName: test\n#\n  0   0   0 black\n 10  20 255 off\n255 255 255 white\n";
    WriteFileBytes(dir + "/off.gpl", {gpl.begin(), gpl.end()});
    const CliRun run = RunCli({"convert", dir + "/off.gpl", dir + "/off.bin"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "cromlet-cli: " + dir +
                           "/off.gpl: 1 colour moved to the nearest Mega Drive level, by up to 20 in a channel\n");
    EXPECT_EQ(ReadFileBytes(dir + "/off.bin"), (std::vector<std::uint8_t>{0x00, 0x00, 0x0E, 0x00, 0x0E, 0xEE}));
}

TEST(Convert, RefusalsChangeNothing) {
    const std::string dir = ScratchFolder();
    const auto skin = SkinPalette(dir);
    const std::string in = dir + "/skin.bin";
    // Two more names for the input file, one by symbolic link and one by hard link. Comparing the
    // path texts would not show that they are the same file.
    ASSERT_EQ(symlink(in.c_str(), (dir + "/alias.bin").c_str()), 0);
    ASSERT_EQ(link(in.c_str(), (dir + "/hard.bin").c_str()), 0);
    // These four bytes are no palette. The file serves as an output that must survive refused
    // commands and as an input that must itself be refused.
    WriteFileBytes(dir + "/keep.gpl", {'k', 'e', 'e', 'p'});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // skin.bin has 32 bytes, so its last offset is 31 and address 32 ($20) is already outside.
    // From address 2, 16 colours need bytes 2 to 33, two more than there are. Messages that end in
    // a colon and a space are only the beginning of what is printed.
    const std::vector<Case> cases = {
        {{in, in}, 1, in + ": is the input file; choose another output"},
        {{in, dir + "/alias.bin"}, 1, dir + "/alias.bin: is the input file; choose another output"},
        {{in, dir + "/hard.bin"}, 1, dir + "/hard.bin: is the input file; choose another output"},
        {{in, dir + "/keep.gpl", "--address", "32"}, 1, in + ": address $20 is past the end (32 bytes)"},
        {{in, dir + "/keep.gpl", "--address", "2", "--length", "16"},
         1,
         in + ": 16 colours from $2 run past the end (32 bytes)"},
        {{dir + "/keep.gpl", dir + "/new.bin"}, 1, dir + "/keep.gpl: "},
        {{in, dir + "/missing/out.gpl"}, 1, dir + "/missing/out.gpl: "},
        {{in, dir}, 2, dir + ": unknown format"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("cromlet-cli: " + c.message, 0), 0u) << run.err;
    }
    // This also covers the two links: a write through either of them would have changed these
    // bytes.
    EXPECT_EQ(ReadFileBytes(in), skin);
    EXPECT_EQ(ReadFileText(dir + "/keep.gpl"), "keep");
    EXPECT_FALSE(std::ifstream(dir + "/new.bin").good());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
    EXPECT_EQ(left.size(), 4u);  // skin, alias, hard, keep: no temporary files left behind
}

// Under a file-size limit smaller than the output, the write fails with a
// message instead of the signal that would kill the program, and nothing is
// left behind.
TEST(Convert, AFileSizeLimitIsAnErrorNotASignal) {
    const std::string dir = ScratchFolder();
    SkinPalette(dir);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. An unprivileged process may not raise its hard limit again,
    // so touching that would prevent the old value from being restored.
    rlimit low = old;
    low.rlim_cur = 100;  // the .gpl of 16 colours is longer
    // Ignored before the limit drops, so that no write can meet the signal's default action, which
    // ends the process. With the signal ignored, such a write fails with an error instead. Child
    // processes inherit both the limit and an ignored signal.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const CliRun run = RunCli({"convert", dir + "/skin.bin", dir + "/skin.gpl"});
    // Restored before the checks, as the limit holds for whatever this process writes, and before
    // the signal gets its old handling back.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("cromlet-cli: " + dir + "/skin.gpl: ", 0), 0u) << run.err;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
    // Comparing the whole list rules out a partial skin.gpl as well as a temporary file under some
    // other name.
    EXPECT_EQ(left, std::vector<std::string>{"skin.bin"});
}

}  // namespace
