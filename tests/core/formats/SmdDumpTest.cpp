// Interleaved .smd dumps: told from other files, and read as the ROM they hold.
#include <gtest/gtest.h>

#include "core/formats/FormatTestSupport.h"
#include "core/formats/SmdDump.h"

namespace {

using namespace format_test;

// A ROM of `blocks` blocks of 16 KiB, every byte telling where it is, with
// the console's name in its header where the cartridge keeps it.
std::vector<std::uint8_t> NumberedRom(std::size_t blocks) {
    std::vector<std::uint8_t> rom(blocks * 16384);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = std::uint8_t(i * 7 + i / 251);
    const std::string sega = "SEGA MEGA DRIVE ";
    std::copy(sega.begin(), sega.end(), rom.begin() + 0x100);
    return rom;
}

// The dump a copier writes, done here byte by byte as the copiers' notes
// describe it: header, then per block the odd bytes, then the even bytes.
std::vector<std::uint8_t> Interleaved(const std::vector<std::uint8_t>& rom, bool signature) {
    std::vector<std::uint8_t> dump(512, 0);
    dump[0] = std::uint8_t(rom.size() / 16384);
    dump[1] = 3;
    if (signature) dump[8] = 0xAA, dump[9] = 0xBB;
    dump[10] = 6;
    for (std::size_t block = 0; block < rom.size(); block += 16384) {
        for (std::size_t i = 1; i < 16384; i += 2) dump.push_back(rom[block + i]);
        for (std::size_t i = 0; i < 16384; i += 2) dump.push_back(rom[block + i]);
    }
    return dump;
}

TEST(SmdDump, GivesBackTheRomItHolds) {
    for (std::size_t blocks : {1, 2, 5})
        for (bool signature : {true, false}) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks, signature " + std::to_string(signature));
            const std::vector<std::uint8_t> rom = NumberedRom(blocks);
            const std::vector<std::uint8_t> dump = Interleaved(rom, signature);
            EXPECT_TRUE(LooksLikeSmd(dump));
            EXPECT_EQ(RomOfSmd(dump), rom);
            // Read as a palette format: an address is an address in the ROM.
            ReadOptions options = At(0x100);
            options.length = 2;
            EXPECT_EQ(Read(dump, PaletteFormat::Smd, options).words, (std::vector<std::uint16_t>{0x5345, 0x4741}));
            const std::size_t last = rom.size() - 2;
            EXPECT_EQ(Read(dump, PaletteFormat::Smd, At(std::int64_t(last))).words,
                      (std::vector<std::uint16_t>{std::uint16_t(rom[last] << 8 | rom[last + 1])}));
        }
}

TEST(SmdDump, FilesThatAreNoDumpAreRefused) {
    const std::vector<std::uint8_t> good = Interleaved(NumberedRom(1), true);
    std::vector<std::uint8_t> unsigned_ = Interleaved(NumberedRom(1), false);
    unsigned_[512 + 8192 + 0x80] = 'X';  // the even byte at $100: no "SEGA", no signature
    std::vector<std::uint8_t> raw = NumberedRom(1);
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    const std::vector<std::uint8_t> header(good.begin(), good.begin() + 512);
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{}, "not an interleaved dump: 0 bytes are not a 512-byte header and whole blocks of 16 KiB"},
        {header, "not an interleaved dump: 512 bytes are not a 512-byte header and whole blocks of 16 KiB"},
        {longer, "not an interleaved dump: 16897 bytes are not a 512-byte header and whole blocks of 16 KiB"},
        {raw, "not an interleaved dump: 16384 bytes are not a 512-byte header and whole blocks of 16 KiB"},
        {unsigned_,
         "not an interleaved dump: no $AA $BB in its header and no \"SEGA\" at $100 of the ROM it would hold"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LooksLikeSmd(c.bytes)) << c.error;
        EXPECT_EQ(ReadError(c.bytes, PaletteFormat::Smd), c.error);
    }
    EXPECT_EQ(ReadError(good, PaletteFormat::Smd, At(16384)), "the address 16384 is outside the file's 16384 bytes");
}

}  // namespace
