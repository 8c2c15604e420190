// What a palette file may be: text palettes are refused beyond a bound before
// they are read whole, read in little memory (run under a 64 MiB address-space
// limit, as `ulimit -v` sets it), and written only when they read back whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunCli.h"

namespace {

// The address sanitizer's shadow memory does not fit in such a limit: under it
// the runs go unlimited and every other check stays; the Release build's run
// checks the memory bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kAddressSpace = 0;
#else
constexpr std::uint64_t kAddressSpace = std::uint64_t(64) << 20;
#endif

std::string Repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

TEST(Bounds, TextPalettesAreRefusedEarlyAndReadInLittleMemory) {
    const std::string dir = ScratchFolder();
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    struct Case {
        std::string name;
        std::string text;
        std::string err;  // after "cromlet-cli: PATH: "
        bool piped = true;  // also read through a pipe
    };
    const std::vector<Case> cases = {
        {"newlines.s", std::string(16 * kMiB, '\n'), "larger than 4 MiB; that is no asm palette"},
        {"newlines.gpl", "GIMP Palette\n" + std::string(16 * kMiB, '\n'), "larger than 4 MiB; that is no gpl palette", false},
        {"words.c", Repeated("0,", 16 * kMiB), "larger than 4 MiB; that is no c palette", false},
        {"big.tpl", std::string(2048, '\0'), "larger than 1 KiB; that is no tpl palette"},
        // Within the bound, but more lines or words than a palette has.
        {"newlines-4.s", std::string(4 * kMiB, '\n'), "more than 262144 lines; that is no palette"},
        {"newlines-4.pal", "JASC-PAL\n" + std::string(4 * kMiB - 9, '\n'),
         "more than 262144 lines; that is no palette"},
        {"words-4.s", Repeated("dc.w 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n", 4 * kMiB),
         "more than 65536 words; that is no palette"},
        {"words-4.c", Repeated("0,", 4 * kMiB), "more than 65536 words; that is no palette"},
        {"comment-4.c", "/*" + std::string(4 * kMiB - 2, ' '), "a comment \"/*\" is never closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        WriteFileBytes(path, {c.text.begin(), c.text.end()});
        CliStreams limited;
        limited.addressSpace = kAddressSpace;
        const CliRun run = RunCliWith(limited, {"convert", path, dir + "/out.bin"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "cromlet-cli: " + path + ": " + c.err + "\n");
        if (!c.piped) continue;
        // Through a pipe it is held in memory first, and refused the same.
        limited.pipeInput = true;
        limited.input = c.text;
        const auto dot = c.name.rfind('.');
        const CliRun piped = RunCliWith(limited, {"convert", "-", dir + "/out.bin", "--from", c.name.substr(dot + 1)});
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.err, "cromlet-cli: -: " + c.err + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.bin"));
}

// The most colours a text palette holds are written, read back under the
// limit, and one more is refused on writing rather than lost on reading.
TEST(Bounds, TextPalettesAreWrittenOnlyIfTheyReadBackWhole) {
    const std::string dir = ScratchFolder();
    std::vector<std::uint8_t> words;
    for (int i = 0; i < 65537; ++i) words.insert(words.end(), {std::uint8_t(i >> 8 & 0x0E), std::uint8_t(i & 0xEE)});
    WriteFileBytes(dir + "/all.bin", words);
    words.resize(2 * 65536);
    WriteFileBytes(dir + "/most.bin", words);
    CliStreams limited;
    limited.addressSpace = kAddressSpace;
    for (const std::string format : {"s", "c", "gpl"}) {
        SCOPED_TRACE(format);
        const std::string text = dir + "/most." + format;
        ASSERT_EQ(RunCli({"convert", dir + "/most.bin", text}).status, 0);
        const CliRun back = RunCliWith(limited, {"convert", text, dir + "/back.bin"});
        EXPECT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(ReadFileBytes(dir + "/back.bin"), words);

        const std::string over = dir + "/all." + format;
        const CliRun run = RunCli({"convert", dir + "/all.bin", over});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "cromlet-cli: " + over + ": the " + (format == "s" ? "asm" : format) +
                               " format holds at most 65536 colours as read back, the palette has 65537\n");
        EXPECT_FALSE(std::filesystem::exists(over));
    }
}

}  // namespace
