// The conventions every subcommand keeps: help, version, exit statuses and
// the "cromlet-cli: FILE: reason" diagnostics.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "RunCli.h"

namespace {

// The same eight names are listed twice below; a new subcommand belongs in both lists.
TEST(Usage, VersionAndHelpOnEverySubcommand) {
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is joined to the text by literal concatenation, so CROMLET_VERSION must be
    // defined as a string literal.
    EXPECT_EQ(version.out, "cromlet-cli " CROMLET_VERSION "\n");
    for (const char* sub : {"show", "scan", "find", "convert", "put", "checksum", "patch", "tiles"}) {
        SCOPED_TRACE(sub);
        const CliRun help = RunCli({sub, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(std::string("Usage: cromlet-cli ") + sub), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
    }
    const CliRun top = RunCli({"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char* sub : {"show", "scan", "find", "convert", "put", "checksum", "patch", "tiles"})
        EXPECT_NE(top.out.find(sub), std::string::npos);
}

TEST(Usage, AMistypedCommandIsNamed) {
    const CliRun run = RunCli({"sacn", Fixture("palettes.bin")});
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with"; anything else gives npos.
    EXPECT_EQ(
        run.err.rfind("cromlet-cli: sacn: no such command (show, scan, find, convert, put, checksum, patch, tiles)\n",
                      0),
        0u)
        << run.err;
}

TEST(Usage, UsageErrorsExitTwoWithNothingOnStandardOutput) {
    const std::string rom = Fixture("palettes.bin");
    // Each row is a complete argument list; the first one is empty, a call without any subcommand.
    // The rows must fail for their usage alone, as a problem with a file exits with 1. Output
    // names such as out.bin are relative, so a row wrongly accepted would write into the working
    // folder.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"show", rom},
        {"show", rom, "12G"},
        {"show", rom, "-4"},
        {"show", rom, "0", "--length", "0"},
        {"show", rom, "0", "--length", "65"},
        {"show", rom, "0", "--brightness", "dim"},
        {"scan", rom, "--min", "0"},
        {"scan", rom, "--format", "xml"},
        {"scan", rom, "--sort", "size"},
        {"scan", rom, "--bogus"},
        {"find", rom},
        {"find", rom, Fixture("palettes.cram"), "--min", "17"},
        {"find", rom, Fixture("palettes.cram"), "--cram-layout", "packed9"},
        {"convert", rom, "out.bin", "--cram-layout", "gbr9"},
        {"convert", rom},
        {"convert", rom, "out.xyz"},
        {"convert", rom, "out.bin", "--from", "bmp"},
        {"convert", rom, "-"},
    };
    for (const auto& args : cases) {
        // The joined arguments name the failing row in the trace; the empty row gives an empty
        // line.
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("cromlet-cli: ", 0), 0u) << run.err;
    }
}

// Each subcommand meets the same bad input files the same way.
TEST(Usage, MissingFolderAndUnreadableInputsFailWithTheReason) {
    const std::string dir = ScratchFolder();
    // Only the name is made; the file must never be created.
    const std::string missing = dir + "/missing.bin";
    const std::string locked = dir + "/locked.bin";
    WriteFileBytes(locked, std::vector<std::uint8_t>(64, 0));
    chmod(locked.c_str(), 0);
    // Taking all permissions away does not stop root, so the file is probed and its case is added
    // only where opening it would really be refused.
    const bool lockedReadable = access(locked.c_str(), R_OK) == 0;  // root reads anything
    const std::string cram = Fixture("palettes.cram");
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {{missing, "No such file or directory"}, {dir, "Is a directory"}};
    if (!lockedReadable) cases.push_back({locked, "Permission denied"});
    for (const Case& c : cases) {
        // find appears twice because it reads two files, and the diagnostic must name whichever
        // one is bad. convert is told --from bin, so the input's format is given rather than left
        // to be worked out.
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"show", c.path, "0"},
                                                   {"scan", c.path},
                                                   {"find", c.path, cram},
                                                   {"find", Fixture("palettes.bin"), c.path},
                                                   {"convert", c.path, dir + "/out.gpl", "--from", "bin"},
                                                   {"tiles", c.path, dir + "/out.png"}}) {
            SCOPED_TRACE(args[0] + " " + c.path);
            const CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            // The whole of standard error is compared, so a second message or a missing newline
            // fails as well.
            EXPECT_EQ(run.err, "cromlet-cli: " + c.path + ": " + c.reason + "\n");
        }
    }
    // Checked once after all the cases: none of the failed runs may have created its output, not
    // even an empty file.
    EXPECT_FALSE(std::ifstream(dir + "/out.gpl").good());
    EXPECT_FALSE(std::ifstream(dir + "/out.png").good());
}

}  // namespace
