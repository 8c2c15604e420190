// The colour memory of the fixture ROM as raw dumps in each layout, and the
// ROM's palettes read as raw words (its save states: core/state).
#include <gtest/gtest.h>

#include "core/FixtureData.h"
#include "core/formats/CramDump.h"
#include "core/formats/PaletteFile.h"

namespace {

using namespace fixture;
using Bytes = std::vector<std::uint8_t>;

TEST(FixtureDumps, RawDumpsInEitherByteOrder) {
    // Raw bytes do not say their byte order, so a dump read with no layout named gives two
    // readings: big-endian first, little-endian second. The caller has to choose, and here the
    // dump's own order decides which index holds the colours.
    const std::vector<CramReading> big = ReadCramDump(Fixture("palettes.cram"));
    // The size is asserted, not just expected, because indexing a shorter vector below would be
    // undefined.
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0].words, Cram());
    const std::vector<CramReading> little = ReadCramDump(Fixture("palettes-le.cram"));
    ASSERT_EQ(little.size(), 2u);
    EXPECT_EQ(little[1].source, "raw, little-endian");
    EXPECT_EQ(little[1].words, Cram());
}

TEST(FixtureDumps, NineBitDumpsInEitherLayout) {
    const struct {
        const char* file;
        CramLayout layout;
        std::size_t right;  // of the two readings tried unasked
    } cases[] = {{"palettes-bgr9.cram", CramLayout::Bgr9, 0}, {"palettes-rgb9.cram", CramLayout::Rgb9, 1}};
    // With no layout named, the reader offers the BGR reading at index 0 and the RGB one at index
    // 1. Naming the layout leaves just one reading, and its source text then names layout and byte
    // order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes dump = Fixture(c.file);
        const std::vector<CramReading> tried = ReadCramDump(dump);
        ASSERT_EQ(tried.size(), 2u);
        EXPECT_EQ(tried[c.right].words, Cram());
        // The index 1 - right picks the other reading. It must differ, or the fixture could not
        // show a mix-up of the two layouts.
        EXPECT_NE(tried[1 - c.right].words, Cram());
        const std::vector<CramReading> asked = ReadCramDump(dump, c.layout);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].source, "raw " + std::string(CramLayoutText(c.layout)) + ", little-endian");
        EXPECT_EQ(asked[0].words, Cram());
        // With nullopt for the byte order, the reader has to find out by itself that the dump is
        // little-endian.
        EXPECT_EQ(ReadRawCram(dump, c.layout, std::nullopt).words, Cram());
    }
}

TEST(FixtureRom, PalettesReadAsRawWordsAtTheirAddresses) {
    const Bytes rom = Fixture("palettes.bin");
    const Bytes swapped = Fixture("palettes-le.bin");
    const struct {
        // The cases point at the two ROMs above instead of copying them, so both vectors must
        // outlive the table.
        const Bytes* file;
        std::int64_t address;
        // The length counts words, not bytes: the case with length 2 expects two colours, read
        // from four bytes.
        std::int32_t length;
        bool littleEndian;
        Words words;
    } cases[] = {
        {&rom, 0x372, 16, false, Skin},
        {&rom, 0x55C, 16, false, Ramp},
        {&rom, 0x5A2, 15, false, Words(Fire.begin() + 1, Fire.end())},
        {&rom, 0x6A4, 16, false, Stone},
        {&swapped, 0x55C, 16, true, Ramp},
        {&rom, 0x6D9, 2, false, {0x0402, 0x0604}},  // the sunset, at an odd address
    };
    for (const auto& c : cases) {
        // Options are made anew for each case so that no setting carries over from the case
        // before.
        ReadOptions options;
        options.address = c.address;
        options.length = c.length;
        options.littleEndian = c.littleEndian;
        EXPECT_EQ(ReadPaletteFile(*c.file, PaletteFormat::Bin, options).words, c.words) << std::hex << c.address;
    }
}

}  // namespace
