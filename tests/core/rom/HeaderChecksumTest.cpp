// The header checksum: which images carry the header, the sum over words
// from $200 (odd ends, wrapping, the header itself left out), and the fixture
// ROM whose checksum the assembler build filled in.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/rom/HeaderChecksum.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an image whose bytes before kChecksumFrom are 0xFF apart from name at 0x100, with body
// starting exactly where the sum starts, so body alone decides the checksum. The copy of name does
// not grow the image, so name has to end before kChecksumFrom.
Bytes Image(const std::string& name, const Bytes& body) {
    Bytes image(kChecksumFrom, 0xFF);
    std::copy(name.begin(), name.end(), image.begin() + 0x100);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

TEST(HeaderChecksum, TellsImagesWithTheHeader) {
    struct Case {
        const char* what;
        Bytes image;
        bool header;
    };
    Bytes shortImage = Image("SEGA MEGA DRIVE ", {});
    // One byte short of kChecksumFrom: the name is still whole, but the header is not.
    shortImage.pop_back();
    const Case cases[] = {
        {"mega drive", Image("SEGA MEGA DRIVE ", {}), true},
        {"genesis", Image("SEGA GENESIS    ", {1, 2}), true},
        {"after a blank", Image(" SEGA MEGA DRIVE", {}), true},
        {"another console", Image("SEGB MEGA DRIVE ", {}), false},
        {"lower case", Image("sega mega drive ", {}), false},
        {"two blanks", Image("  SEGA", {}), false},
        {"ends inside the header", shortImage, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasCartridgeHeader(c.image), c.header) << c.what;
}

TEST(HeaderChecksum, SumsTheWordsFromTheEndOfTheHeader) {
    struct Case {
        const char* what;
        Bytes body;
        std::uint16_t sum;
    };
    // The odd row adds 0x0001 and 0xAB00. The wrapping row adds 0xFFFF three times, 0x2FFFD, and
    // keeps the low 16 bits, 0xFFFD.
    const Case cases[] = {
        {"nothing after the header", {}, 0},
        {"one word, high byte first", {0x12, 0x34}, 0x1234},
        {"odd last byte is a high byte", {0x00, 0x01, 0xAB}, 0xAB01},
        {"wraps at 16 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFD},
        {"a carry from the low bytes", {0x00, 0xFF, 0x00, 0x01}, 0x0100},
    };
    for (const Case& c : cases) {
        Bytes image = Image("SEGA MEGA DRIVE ", c.body);
        EXPECT_EQ(ComputeChecksum(image), c.sum) << c.what;
        // The header, the stored checksum included, is not summed.
        StoreChecksum(image, 0xBEEF);
        // Turns the first byte from 0xFF into 0xAA, so a sum that took in the start of the image
        // would change.
        image[0] ^= 0x55;
        EXPECT_EQ(ComputeChecksum(image), c.sum) << c.what;
        EXPECT_EQ(StoredChecksum(image), 0xBEEF) << c.what;
        // Looks at the bytes themselves, because storing and reading back would also agree if both
        // used the wrong byte order.
        EXPECT_EQ(image[kChecksumAt], 0xBE);
        EXPECT_EQ(image[kChecksumAt + 1], 0xEF);
    }
}

TEST(HeaderChecksum, AgreesWithTheFixtureRom) {
    std::ifstream file(CROMLET_FIXTURES_DIR "/palettes.bin", std::ios::binary);
    const Bytes rom{std::istreambuf_iterator<char>(file), {}};
    // A fixture that cannot be opened reads as empty, and this ends the test before the header and
    // checksum are looked at.
    ASSERT_GT(rom.size(), kChecksumFrom);
    EXPECT_TRUE(HasCartridgeHeader(rom));
    EXPECT_EQ(ComputeChecksum(rom), StoredChecksum(rom));
    // Rules out a fixture whose checksum was left at zero and agrees only because its sum is zero
    // too.
    EXPECT_NE(StoredChecksum(rom), 0);
}

}  // namespace
