// The PNG swatch strip, decoded again with libpng.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

// Pixels lie row by row, four bytes each with no padding, so At(16, 15) in an image 48 wide starts
// at byte 4 * (15 * 48 + 16) = 2944. At checks no bounds, which is why the tests assert the size
// first.
struct Image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> At(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = 4 * (std::size_t{y} * width + x);
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Image Decode(const std::vector<std::uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    // Asking for RGBA makes libpng turn table indices into colours with alpha.
    image.format = PNG_FORMAT_RGBA;
    Image out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) << image.message;
    return out;
}

// The colour table (PLTE chunk) of the file, as bytes.
std::vector<std::uint8_t> ColourTable(const std::vector<std::uint8_t>& png) {
    const std::string_view name = "PLTE";
    const auto at = std::search(png.begin(), png.end(), name.begin(), name.end());
    if (at == png.end() || at - png.begin() < 4) return {};
    // A chunk's data length stands in the four bytes before its name, high byte first: 00 00 00 09
    // for three colours.
    const std::size_t length = std::size_t{at[-4]} << 24 | std::size_t{at[-3]} << 16 | at[-2] << 8 | at[-1];
    return {at + 4, at + 4 + static_cast<std::ptrdiff_t>(length)};
}

// Three squares of 16 make 48x16. The table must be exactly nine bytes, so unused entries after
// the palette would fail here.
TEST(WritePngStrip, OneLineOfSwatchesWhoseColourTableIsThePalette) {
    const Words words = {0x0000, 0x0EEE, 0x0E42};
    const std::vector<std::uint8_t> png = WritePaletteFile(words, PaletteFormat::Png, Real);
    const Image image = Decode(png);
    ASSERT_EQ(image.width, 48u);
    ASSERT_EQ(image.height, 16u);
    EXPECT_EQ(image.At(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(image.At(16, 15), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(image.At(47, 8), (std::array<std::uint8_t, 4>{52, 87, 255, 255}));
    EXPECT_EQ(ColourTable(png), (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 52, 87, 255}));
}

// Twenty words fill one line and four squares of the next, so x = 63 is the last painted column
// there and x = 64 the first empty one. Word 16 is green to show where the second line starts.
TEST(WritePngStrip, LinesOf16WithTheShortLastLineTransparent) {
    Words words(20, 0x000E);
    words[16] = 0x00E0;
    const Image image = Decode(WritePaletteFile(words, PaletteFormat::Png, Shadow));
    ASSERT_EQ(image.width, 256u);
    ASSERT_EQ(image.height, 32u);
    EXPECT_EQ(image.At(255, 0), (std::array<std::uint8_t, 4>{130, 0, 0, 255}));
    EXPECT_EQ(image.At(0, 16), (std::array<std::uint8_t, 4>{0, 130, 0, 255}));
    EXPECT_EQ(image.At(63, 31), (std::array<std::uint8_t, 4>{130, 0, 0, 255}));
    EXPECT_EQ(image.At(64, 16)[3], 0);
    EXPECT_EQ(image.At(255, 31)[3], 0);
}

}  // namespace
