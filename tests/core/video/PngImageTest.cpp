// The indexed PNG, read back with libpng: each pixel shows its index's
// colour, and the colour table is the colours in order.
#include "core/video/PngImage.h"

#include <png.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/Printing.h"

namespace {

// Format and entries describe the file as stored, not the layout asked for when reading.
struct Decoded {
    png_uint_32 width = 0, height = 0, format = 0, entries = 0;
    std::vector<std::uint8_t> pixels;  // indices, when the file is colour-mapped
    std::vector<std::uint8_t> table;   // RGB per entry
};

Decoded Decode(const std::vector<std::uint8_t>& png) {
    png_image image{};
    // libpng refuses the image unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    // The header fields are copied before the next line replaces the format. The two size macros
    // depend on the new format: a 5 by 3 picture with 4 colours needs 15 index bytes and 4 x 3 =
    // 12 table bytes.
    Decoded out{image.width, image.height, image.format, image.colormap_entries, {}, {}};
    image.format = PNG_FORMAT_RGB_COLORMAP;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    out.table.resize(PNG_IMAGE_COLORMAP_SIZE(image));
    // A row stride of 0 means tightly packed rows, so the indices compare directly with the
    // picture's.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.pixels.data(), 0, out.table.data())) << image.message;
    return out;
}

TEST(WriteIndexedPng, EveryPixelKeepsItsIndexAndTheTableItsColours) {
    Picture picture{5, 3};
    // With 4 indices over a width of 5, the rows start at 0, 1 and 2, so a shifted or repeated row
    // is noticed.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = std::uint8_t(i % 4);
    const std::vector<RGB> colours = {{0, 0, 0}, {255, 0, 0}, {0, 52, 87}, {255, 255, 255}};
    const Decoded png = Decode(WriteIndexedPng(picture, colours));
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_TRUE(png.format & PNG_FORMAT_FLAG_COLORMAP);
    ASSERT_EQ(png.entries, 4u);
    EXPECT_EQ(png.table, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 52, 87, 255, 255, 255}));
    EXPECT_EQ(png.pixels, picture.pixels);
}

// A pixel is one byte and reaches 256 entries at most; 257 is the first size beyond that.
TEST(WriteIndexedPng, RefusesAnEmptyOrOverfullTable) {
    const Picture picture{1, 1};
    EXPECT_THROW(WriteIndexedPng(picture, {}), PictureError);
    EXPECT_THROW(WriteIndexedPng(picture, std::vector<RGB>(257)), PictureError);
}

}  // namespace
