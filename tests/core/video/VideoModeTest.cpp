// The registers read as the chip reads them: the table addresses keep only
// the bits the chip keeps, in either width.
#include "core/video/VideoMode.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/Printing.h"

namespace {

using rows::PrintTo;

struct BaseCase {
    const char* name;
    std::vector<std::uint8_t> registers;
    // The expected addresses are in bytes of video memory, as full 16-bit values and not the
    // register's bits.
    std::uint16_t planeA, planeB, window, sprites, hscroll;
};

class TableAddresses : public testing::TestWithParam<BaseCase> {};

TEST_P(TableAddresses, OnlyTheChipsBits) {
    const BaseCase& c = GetParam();
    const VideoMode m = DecodeVideoMode(c.registers);
    EXPECT_EQ(m.planeA, c.planeA);
    EXPECT_EQ(m.planeB, c.planeB);
    EXPECT_EQ(m.window, c.window);
    EXPECT_EQ(m.sprites, c.sprites);
    EXPECT_EQ(m.hscroll, c.hscroll);
}

// Sets the five table registers and register 12, whose lowest bit selects 40 cells; the rest of
// the 24 stay zero, so a wrong address can come only from these six.
std::vector<std::uint8_t> Registers(std::uint8_t r2, std::uint8_t r3, std::uint8_t r4, std::uint8_t r5,
                                    std::uint8_t r12, std::uint8_t r13) {
    std::vector<std::uint8_t> r(24, 0);
    r[2] = r2, r[3] = r3, r[4] = r4, r[5] = r5, r[12] = r12, r[13] = r13;
    return r;
}

// The width changes which low bits count. Register 5 at 0x6C gives 0x6C << 9 = 0xD800, but its bit
// 0 adds 0x200 only in 32-cell mode, and bit 1 of register 3 adds 0x800 to the window only there.
// The two LowBits cases differ just in register 12 and so pin both rules. The empty list requires
// the decoder to take missing registers as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableAddresses,
    testing::Values(BaseCase{"Usual40Cells", Registers(0x30, 0x3C, 0x07, 0x6C, 0x81, 0x3F), 0xC000, 0xE000, 0xF000,
                             0xD800, 0xFC00},
                    BaseCase{"AllBitsSet40Cells", Registers(0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0xFF), 0xE000, 0xE000,
                             0xF000, 0xFC00, 0xFC00},
                    BaseCase{"AllBitsSet32Cells", Registers(0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF), 0xE000, 0xE000,
                             0xF800, 0xFE00, 0xFC00},
                    BaseCase{"LowBits32Cells", Registers(0x08, 0x02, 0x01, 0x01, 0x00, 0x01), 0x2000, 0x2000,
                             0x0800, 0x0200, 0x0400},
                    BaseCase{"LowBitsIgnored40Cells", Registers(0x08, 0x02, 0x01, 0x01, 0x01, 0x01), 0x2000,
                             0x2000, 0x0000, 0x0000, 0x0400},
                    BaseCase{"NoRegistersAtAll", {}, 0, 0, 0, 0, 0}),
    rows::ByName());

TEST(VideoMode, LimitsFollowTheWidth) {
    std::vector<std::uint8_t> r(24, 0);
    r[12] = 0x81;
    const VideoMode wide = DecodeVideoMode(r);
    EXPECT_EQ(wide.Width(), 320);
    EXPECT_EQ(wide.SpritesPerLine(), 20);
    // 80 entries of 8 bytes fill 640 bytes, more than one 0x200 step of the sprite table's
    // address, while the 64 of the narrow mode fill exactly one.
    EXPECT_EQ(wide.SpritesPerFrame(), 80);
    EXPECT_EQ(wide.SpriteCellsPerLine(), 40);
    r[12] = 0x80;  // the other width bit alone does not make 40 cells
    const VideoMode narrow = DecodeVideoMode(r);
    EXPECT_EQ(narrow.Width(), 256);
    EXPECT_EQ(narrow.SpritesPerLine(), 16);
    EXPECT_EQ(narrow.SpritesPerFrame(), 64);
    EXPECT_EQ(narrow.SpriteCellsPerLine(), 32);
}

}  // namespace
