#include "core/video/PngImage.h"

#include <png.h>

#include <string>

std::vector<std::uint8_t> WriteIndexedPng(const Picture& picture, std::span<const RGB> colours) {
    if (colours.empty() || colours.size() > 256) throw PictureError("a PNG colour table holds 1 to 256 colours");
    std::vector<std::uint8_t> table;
    table.reserve(3 * colours.size());
    for (const RGB& c : colours) table.insert(table.end(), {c.red, c.green, c.blue});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = png_uint_32(colours.size());
    // Written once into a buffer of the largest size the image can take: asking
    // libpng for the size first would compress everything twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> png(size);
    const bool written =
        png_image_write_to_memory(&image, png.data(), &size, 0, picture.pixels.data(), 0, table.data()) != 0;
    const std::string message = image.message;
    png_image_free(&image);
    if (!written) throw PictureError("the PNG image could not be made: " + message);
    png.resize(size);
    return png;
}
