// tiles: the sheet drawn from the fixture ROM against the tiles read word by
// word, its layout options, and every refusal leaving nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "PngPixels.h"
#include "RunCli.h"

namespace {

// The grey of colour index c on the default ramp, and the ROM's palette at $372 in real brightness.
std::array<std::uint8_t, 3> Grey(int c) { return {std::uint8_t(17 * c), std::uint8_t(17 * c), std::uint8_t(17 * c)}; }
// Each channel's level is three bits wide and indexes the table: red sits in bits 1 to 3, green in
// 5 to 7, blue in 9 to 11. The word $0EA6 gives levels 3, 5 and 7, so red 116, green 172 and blue
// 255.
std::array<std::uint8_t, 3> RealColour(std::uint16_t word) {
    static constexpr std::uint8_t levels[] = {0, 52, 87, 116, 144, 172, 206, 255};
    return {levels[word >> 1 & 7], levels[word >> 5 & 7], levels[word >> 9 & 7]};
}

// Words are big-endian: the byte at `at` is the high one. Nothing is bounds-checked, so the caller
// must keep at + 1 inside the file.
std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

// The colour index of sheet pixel (x, y) read word by word from the file,
// the first tile at byte `first`.
int IndexAt(const std::vector<std::uint8_t>& rom, std::size_t first, int columns, int scale, int x, int y) {
    // Undoes the scale first, then counts 8-pixel cells row by row, so tile numbers run left to
    // right and then down.
    const std::size_t tile = std::size_t((y / scale / 8) * columns + x / scale / 8);
    const int px = x / scale % 8, py = y / scale % 8;
    // A tile is 8 rows of two words, four pixels a word with the leftmost in the top four bits.
    // Pixel (5, 2) of a tile is in the word at byte 2 * 4 + 2 = 10 and is shifted down by 8. The
    // shift binds before the mask, so the result is 0 to 15.
    return WordAt(rom, first + tile * 32 + std::size_t(py * 4 + px / 4 * 2)) >> (12 - 4 * (px % 4)) & 0xF;
}

TEST(Tiles, EveryTileOfTheFileInAGreyRamp) {
    const std::string dir = ScratchFolder();
    const CliRun run = RunCli({"tiles", Fixture("palettes.bin"), dir + "/all.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A successful run is silent on both streams; joining them checks both at once.
    EXPECT_EQ(run.out + run.err, "");
    const RgbImage sheet = ReadPngPixels(ReadFileBytes(dir + "/all.png"));
    // The decoder's error is asserted before the size, so that a broken PNG is reported by its
    // reason.
    ASSERT_EQ(sheet.error, "");
    ASSERT_EQ(sheet.width, 128u);   // 16 tiles
    ASSERT_EQ(sheet.height, 256u);  // 512 tiles of 32 bytes in 16 KiB
    const auto rom = ReadFileBytes(Fixture("palettes.bin"));
    // ASSERT ends the test at the first wrong pixel; with EXPECT a shifted sheet could report up
    // to 32768 of them.
    for (std::uint32_t y = 0; y < sheet.height; ++y)
        for (std::uint32_t x = 0; x < sheet.width; ++x)
            ASSERT_EQ(sheet.At(x, y), Grey(IndexAt(rom, 0, 16, 1, int(x), int(y)))) << x << ", " << y;
}

// The font's 7 tiles at $392 in the palette at $372, 3 a row, scaled 2.
TEST(Tiles, APartInThePaletteOfTheFile) {
    const std::string dir = ScratchFolder();
    // The two addresses are written in different hex styles, $ and 0x, so both forms are parsed
    // here.
    const CliRun run = RunCli({"tiles", Fixture("palettes.bin"), dir + "/font.png", "--address", "$392", "--count",
                               "7", "--palette", "0x372", "--columns", "3", "--scale", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbImage sheet = ReadPngPixels(ReadFileBytes(dir + "/font.png"));
    // Three tiles of 8 pixels doubled are 48 wide; seven tiles at 3 a row need three rows, which
    // makes 48 high as well.
    ASSERT_EQ(sheet.width, 48u);
    ASSERT_EQ(sheet.height, 48u);
    const auto rom = ReadFileBytes(Fixture("palettes.bin"));
    for (std::uint32_t y = 0; y < sheet.height; ++y)
        for (std::uint32_t x = 0; x < sheet.width; ++x) {
            // A scaled cell is 16 pixels, so pixel (20, 40) is in cell 2 * 3 + 1 = 7, the first
            // one past the seven tiles numbered 0 to 6.
            const bool past = (y / 16) * 3 + x / 16 >= 7;  // the two cells after the last tile: colour 0
            const int index = past ? 0 : IndexAt(rom, 0x392, 3, 2, int(x), int(y));
            // A palette entry is one word, hence two bytes per index.
            ASSERT_EQ(sheet.At(x, y), RealColour(WordAt(rom, 0x372 + 2 * std::size_t(index)))) << x << ", " << y;
        }
}

TEST(Tiles, RefusalsWriteNothing) {
    const std::string dir = ScratchFolder();
    // All cases share one output path that must not exist beforehand; a file left by one case
    // would make the later ones fail too.
    const std::string rom = Fixture("palettes.bin"), out = dir + "/out.png", big = dir + "/big.bin";
    // 1 MiB holds 32768 tiles. In one column at scale 4 they make a sheet 8 * 4 = 32 wide and
    // 32768 * 32 = 1048576 high.
    WriteFileBytes(big, std::vector<std::uint8_t>(1 << 20));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 goes with values that do not fit the file, status 2 with options that are wrong in
    // themselves. The addresses sit close to the limits: $3FE1 leaves 31 bytes, one short of a
    // tile; $3F00 leaves 256, exactly 8 tiles; $3FF0 leaves 16, half of a 32-byte palette.
    const std::vector<Case> cases = {
        {{"--address", "$4000"}, 1, "address $4000 is past the end (16384 bytes)"},
        {{"--address", "$3FE1"}, 1, "no whole tile from $3FE1 to the end (16384 bytes; a tile is 32)"},
        {{"--address", "$3F00", "--count", "9"}, 1, "9 tiles from $3F00 run past the end (16384 bytes holds 8)"},
        {{"--palette", "$3FF0"}, 1, "the palette at $3FF0 runs past the end"},
        {{"--palette", "$372", "--line", "1"}, 2, "--line: picks a line of a save state or palette file"},
        {{"--line", "1"}, 2, "--line: picks a line of a save state or palette file given with --palette"},
        {{"--columns", "1", "--scale", "4", "--in", big}, 1, "the sheet would be 32 x 1048576 pixels"},
        {{"--columns", "0"}, 2, "--columns"},
        {{"--count", "0"}, 2, "--count"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tiles", rom, out};
        // "--in" is handled here and not passed on: it swaps the input path, and the extra ++i
        // steps over its value.
        for (std::size_t i = 0; i < c.args.size(); ++i)
            if (c.args[i] == "--in")
                args[1] = c.args[++i];  // another input than the ROM
            else
                args.push_back(c.args[i]);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

TEST(Tiles, TheInputIsNoOutput) {
    const std::string dir = ScratchFolder();
    WriteFileBytes(dir + "/rom.bin", ReadFileBytes(Fixture("palettes.bin")));
    // Two names for one file: comparing the path strings would not reveal that the output is the
    // input. The link is made to a scratch copy, so a failure cannot overwrite the fixture.
    std::filesystem::create_hard_link(dir + "/rom.bin", dir + "/other-name.png");
    const CliRun run = RunCli({"tiles", dir + "/rom.bin", dir + "/other-name.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(dir + "/rom.bin"), ReadFileBytes(Fixture("palettes.bin")));
}

}  // namespace
