// Reading an indexed PNG's colour table: the swatch strips the program
// writes read back as their words, whatever the length; images that hold no
// table, and files that are no image, are refused.
#include <png.h>

#include <gtest/gtest.h>

#include "core/formats/PaletteFile.h"
#include "core/formats/PngColourTable.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::uint16_t> Ramp(std::size_t length) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < length; ++i) words.push_back(static_cast<std::uint16_t>((i * 0x0246) & 0x0EEE));
    return words;
}

// A 2x1 image in the format asked for, with two table entries when indexed.
Bytes Written(png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = format;
    image.colormap_entries = 2;
    const std::uint8_t table[] = {0x20, 0x40, 0x60, 0xFF, 0xC0, 0xA0, 0x80, 0x00};
    const std::uint8_t pixels[] = {0, 1, 0, 1, 0, 1, 0, 1};
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, table));
    Bytes png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, table));
    png.resize(size);
    return png;
}

TEST(PngColourTable, ReadsTheSwatchStripsBack) {
    for (const std::size_t length : {1, 15, 16, 17, 64, 256}) {
        for (int mode = 0; mode < BrightnessModes; ++mode) {
            const auto words = Ramp(length);
            const ReadResult read = ReadPngPalette(WritePaletteFile(words, PaletteFormat::Png, mode), mode);
            EXPECT_EQ(read.words, words) << length << " colours, mode " << mode;
            EXPECT_EQ(read.moved, 0);
        }
    }
}

TEST(PngColourTable, KeepsTransparentEntriesBeforeTheEnd) {
    // Entry 0 opaque, entry 1 fully transparent: only the trailing one goes.
    EXPECT_EQ(ReadPngColourTable(Written(PNG_FORMAT_RGBA_COLORMAP)), (std::vector<RGB>{{0x20, 0x40, 0x60}}));
    EXPECT_EQ(ReadPngColourTable(Written(PNG_FORMAT_RGB_COLORMAP)),
              (std::vector<RGB>{{0x20, 0x40, 0x60}, {0xFF, 0xC0, 0xA0}}));
}

TEST(PngColourTable, RefusesWhatHoldsNoTable) {
    const Bytes indexed = Written(PNG_FORMAT_RGB_COLORMAP);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* says;
    };
    const Case cases[] = {
        {"true colour", Written(PNG_FORMAT_RGB), "no colour table"},
        {"grey", Written(PNG_FORMAT_GRAY), "no colour table"},
        {"not an image", Bytes{'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't', 'e'}, "not a PNG"},
        {"empty", {}, "not a PNG"},
        {"cut inside the header", Bytes(indexed.begin(), indexed.begin() + 20), "broken"},
        {"a damaged header",
         [&] {
             Bytes b = indexed;
             b[20] ^= 0xFF;
             return b;
         }(),
         "broken"},
    };
    for (const Case& c : cases) {
        try {
            ReadPngColourTable(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const PaletteFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
