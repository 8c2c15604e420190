// A PNG image of the palette: lines of up to 16 square swatches. It is an
// indexed image whose colour table is the palette in order, so programs that
// take a palette from an image's colour table get the colours exactly.
#include <png.h>

#include "core/formats/FormatParts.h"

namespace palette_formats {

namespace {

constexpr std::size_t SwatchesPerLine = ColoursPerLine;
constexpr std::size_t SwatchPixels = 16;
constexpr std::size_t MostColours = 256;  // a PNG colour table's size

}  // namespace

std::vector<std::uint8_t> WritePngStrip(std::span<const std::uint16_t> words, int mode) {
    if (words.size() > MostColours)
        Fail("a PNG strip holds at most 256 colours, the palette has " + std::to_string(words.size()));
    const std::size_t columns = std::min(words.size(), SwatchesPerLine);
    const std::size_t lines = (words.size() + SwatchesPerLine - 1) / SwatchesPerLine;
    // A last line left short is filled with one more, transparent entry.
    const bool padded = columns * lines > words.size();

    std::vector<std::uint8_t> table;  // red, green, blue (and alpha when padded) per entry
    for (const RGB& c : ColoursOf(words, mode)) {
        table.insert(table.end(), {c.red, c.green, c.blue});
        if (padded) table.push_back(255);
    }
    if (padded) table.insert(table.end(), {0, 0, 0, 0});

    const std::size_t width = columns * SwatchPixels;
    const std::size_t height = lines * SwatchPixels;
    std::vector<std::uint8_t> pixels(width * height);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t index = (y / SwatchPixels) * SwatchesPerLine + x / SwatchPixels;
            pixels[y * width + x] = static_cast<std::uint8_t>(std::min(index, words.size()));
        }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = padded ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(words.size() + (padded ? 1 : 0));
    png_alloc_size_t size = 0;
    // Asked once for the size, then written into a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, table.data()))
        Fail(std::string("the PNG image could not be made: ") + image.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, table.data()))
        Fail(std::string("the PNG image could not be made: ") + image.message);
    png.resize(size);
    png_image_free(&image);
    return png;
}

}  // namespace palette_formats
