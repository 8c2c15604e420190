// What may be read: pipes and "-" as well as files, files whose size the
// system gives as 0 read to their end as cat reads them, offsets past 4 GiB,
// and no negative address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunCli.h"

namespace {

const std::string kSkin =
    "dc.w $0EA6,$0ACE,$08AE,$068C,$046A,$0248,$0026,$022E,$000A,$0C64,$0842,$0EEE,$0000,$0ECA,$0EEC,$0222\n";

// The same command reading its input from the file's name and from a pipe
// ("-" and /dev/stdin) says the same.
TEST(Inputs, PipesAndStandardInputReadAsTheFile) {
    const std::string dir = ScratchFolder();
    const std::string rom = Fixture("palettes.bin");
    const std::string cram = Fixture("palettes.cram");
    struct Case {
        std::string fed;                // the file given through the pipe
        std::vector<std::string> args;  // "IN" marks where its name goes
    };
    const std::vector<Case> cases = {
        {rom, {"show", "IN", "$372"}},
        {rom, {"show", "IN", "0x372", "--length", "20", "--little-endian"}},
        {rom, {"convert", "IN", "-", "--from", "bin", "--to", "s", "--address", "$372", "--length", "16"}},
        {rom, {"convert", "IN", "-", "--from", "bin", "--to", "gpl", "--address", "882"}},
        {Fixture("palettes.state"), {"convert", "IN", "-", "--to", "s"}},
        {cram, {"convert", "IN", "-", "--cram-layout", "md", "--to", "c"}},
        {cram, {"find", rom, "IN"}},
        {Fixture("palettes.gs0"), {"find", rom, "IN"}},
        {rom, {"find", "IN", cram}},
        {rom, {"scan", "IN", "--sort", "address"}},
    };
    for (const Case& c : cases) {
        const auto with = [&](const std::string& name) {
            auto args = c.args;
            for (auto& a : args)
                if (a == "IN") a = name;
            return args;
        };
        const CliRun named = RunCli(with(c.fed));
        ASSERT_EQ(named.status, 0) << named.err;
        const std::string fed = ReadFileText(c.fed);
        for (const std::string& name : {"-", "/dev/stdin"}) {
            SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " from " + name);
            CliStreams streams;
            streams.pipeInput = true;
            streams.input = fed;
            const CliRun piped = RunCliWith(streams, with(name));
            EXPECT_EQ(piped.status, 0) << piped.err;
            // find names its inputs, and warnings name the file they are about
            const auto renamed = [&](std::string text) {
                for (auto at = text.find(c.fed); at != std::string::npos; at = text.find(c.fed, at))
                    text.replace(at, c.fed.size(), name);
                return text;
            };
            EXPECT_EQ(piped.err, renamed(named.err));
            EXPECT_EQ(piped.out, renamed(named.out));
        }
    }
}

// A pipe to be read at offsets is held in memory: a large one is refused
// with the reason, never cut short.
TEST(Inputs, ALargePipeToReadWholeIsRefusedWithTheReason) {
    CliStreams streams;
    streams.pipeInput = true;
    streams.input = std::string((std::size_t(32) << 20) + 1, '\0');
    const std::vector<std::vector<std::string>> cases = {
        {"show", "-", "0"},
        {"convert", "-", "-", "--from", "bin", "--to", "s", "--length", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const CliRun run = RunCliWith(streams, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cromlet-cli: -: larger than 32 MiB, the most read whole; copy it to a file first\n");
    }
    // Exactly the limit is taken.
    streams.input.pop_back();
    const CliRun run = RunCliWith(streams, {"show", "-", "$1FFFFFE"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "dc.w $0000\n");
}

// /proc and /sys give their files' size as 0. This process's environment
// (/proc/self/environ) is such a file whose content a test can choose: a
// palette set past its first MiB is found and shown.
TEST(Inputs, FilesOfNoStatedSizeAreReadToTheirEnd) {
    std::vector<std::string> env;
    for (int i = 0; i < 9; ++i) env.push_back("CROMLET_PAD" + std::to_string(i) + "=" + std::string(120000, 'a'));
    const std::string palette = "\x0e\xee\x0c\xcc\x08\x88\x06\x66\x04\x44\x02\x22\x02\x2e\x02\x4e";
    env.push_back("CROMLET_PALETTE=" + palette);
    const CliRun scan = RunCli({"scan", "/proc/self/environ", "--odd", "--min", "8", "--format", "csv"}, env);
    ASSERT_EQ(scan.status, 0) << scan.err;
    const auto row = scan.out.find("\n") + 1;
    ASSERT_LT(row, scan.out.size()) << "no run found:\n" << scan.out;
    const std::string address = scan.out.substr(row, scan.out.find(',', row) - row);
    EXPECT_GT(std::stoll(address), 1 << 20);
    const CliRun show = RunCli({"show", "/proc/self/environ", address, "--length", "8"}, env);
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, "dc.w $0EEE,$0CCC,$0888,$0666,$0444,$0222,$022E,$024E\n");
}

// The addresses scan and find print past 4 GiB ($, 0x, decimal) are taken
// back; a file with no blocks holds the palette there.
TEST(Inputs, OffsetsPastFourGibibytes) {
    const std::string file = ScratchFolder() + "/large.bin";
    const auto skin = ReadFileBytes(Fixture("palettes.bin"));
    WriteFileBytes(file, {});
    const std::uintmax_t at = 0x120000000;
    std::filesystem::resize_file(file, at);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(skin.data()) + 0x372, 32);
    }
    for (const std::string& address : {"$120000000", "0x120000000", "4831838208"}) {
        const CliRun run = RunCli({"show", file, address, "--length", "16"});
        EXPECT_EQ(run.status, 0) << address << ": " << run.err;
        EXPECT_EQ(run.out, kSkin) << address;
    }
    const CliRun past = RunCli({"show", file, "$7FFFFFFFFFFFFFFF"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, "cromlet-cli: " + file + ": address $7FFFFFFFFFFFFFFF is past the end (4831838240 bytes)\n");
}

// A negative address once wrapped round to one near 4 GiB.
TEST(Inputs, NegativeAndOversizedAddressesAreUsageErrors) {
    const std::string rom = Fixture("palettes.bin");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"show", rom, "--", "-$2"}, "cromlet-cli: ADDRESS: '-$2' is negative\n"},
        {{"show", rom, "--", "-2"}, "cromlet-cli: ADDRESS: '-2' is negative\n"},
        {{"show", rom, "--", "-0x2"}, "cromlet-cli: ADDRESS: '-0x2' is negative\n"},
        {{"convert", rom, "-", "--to", "s", "--address=-$2"}, "cromlet-cli: --address: '-$2' is negative\n"},
        {{"show", rom, "$8000000000000000"},
         "cromlet-cli: ADDRESS: '$8000000000000000' is not an address (decimal, or hex after $ or 0x)\n"},
        {{"show", rom, "99999999999999999999"},
         "cromlet-cli: ADDRESS: '99999999999999999999' is not an address (decimal, or hex after $ or 0x)\n"},
        {{"show", rom, "$"}, "cromlet-cli: ADDRESS: '$' is not an address (decimal, or hex after $ or 0x)\n"},
        {{"show", rom, "0x+2"}, "cromlet-cli: ADDRESS: '0x+2' is not an address (decimal, or hex after $ or 0x)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
