// One way to fail: reading and writing name the same cause in the same words
// (those of cat and cp), a pipe with no reader says so, standard output that
// cannot be written is a failure, and a number too large says what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "RunCli.h"

namespace {

TEST(ErrorPath, ReadingAndWritingNameTheSameCauseAlike) {
    const std::string dir = ScratchFolder();
    const std::string rom = Fixture("palettes.bin");
    const std::string plain = dir + "/plain.bin";
    WriteFileBytes(plain, {0x0E, 0xEE});
    struct Case {
        std::string path;  // read from as IN, written to as OUT
        std::string words;
    };
    std::vector<Case> cases = {
        {dir + "/no-folder/p.gpl", "No such file or directory"},
        {dir, "Is a directory"},
        {plain + "/p.gpl", "Not a directory"},
    };
    const std::string locked = dir + "/locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0555);
    if (access(locked.c_str(), W_OK) != 0) cases.push_back({locked + "/p.gpl", "Permission denied"});  // not as root
    for (const Case& c : cases) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"convert", c.path, dir + "/out.gpl", "--from", "gpl"},
                 {"convert", rom, c.path, "--to", "gpl", "--address", "$372", "--length", "16"},
             }) {
            SCOPED_TRACE(args[1] + " -> " + args[2]);
            const CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "cromlet-cli: " + c.path + ": " + c.words + "\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.gpl"));
    chmod(locked.c_str(), 0755);
}

// Opening a pipe for writing would wait for a reader for good.
TEST(ErrorPath, APipeWithNoReaderNamesTheCause) {
    const std::string fifo = ScratchFolder() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const CliRun run =
        RunCli({"convert", Fixture("palettes.bin"), fifo, "--to", "s", "--address", "$372", "--length", "16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cromlet-cli: " + fifo + ": Pipe has no reader\n");
}

// As ls and grep: what could not be written is a failure, said once.
TEST(ErrorPath, AFullStandardOutputIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const std::string rom = Fixture("palettes.bin");
    CliStreams full;
    full.outputPath = "/dev/full";
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--version"},
        {"show", "--help"},
        {"convert", "--help"},
        {"show", rom, "$372"},
        {"scan", rom},
        {"find", rom, Fixture("palettes.cram")},
        {"convert", rom, "-", "--to", "gpl", "--address", "$372", "--length", "16"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const CliRun run = RunCliWith(full, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("cromlet-cli: standard output: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "told more than once: " << run.err;
    }
}

TEST(ErrorPath, ALengthTooLargeSaysWhatIsWrong) {
    const std::string dir = ScratchFolder();
    const std::string rom = Fixture("palettes.bin");
    const auto size = std::to_string(std::filesystem::file_size(rom));
    // A file of 1.25 GiB with no blocks: more colours than convert takes, all in the file.
    const std::string big = dir + "/big.bin";
    WriteFileBytes(big, {});
    std::filesystem::resize_file(big, std::uintmax_t(5) << 28);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"convert", rom, dir + "/x.gpl", "--length", "1000000000"},
         "cromlet-cli: " + rom + ": 1000000000 colours from $0 run past the end (" + size + " bytes)\n"},
        {{"convert", rom, dir + "/x.gpl", "--address", "$372", "--length", "100000"},
         "cromlet-cli: " + rom + ": 100000 colours from $372 run past the end (" + size + " bytes)\n"},
        {{"convert", big, dir + "/x.bin", "--length", "600000000"},
         "cromlet-cli: " + big +
             ": the palette from $0 would be 600000000 colours, more than the 536870912 convert takes; give a "
             "smaller --length\n"},
        {{"convert", big, dir + "/x.bin"},
         "cromlet-cli: " + big +
             ": the palette from $0 would be 671088640 colours, more than the 536870912 convert takes; give a "
             "smaller --length\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.gpl"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.bin"));
}

}  // namespace
