#pragma once
// A PNG file read back as RGB pixels, for tests of the pictures cromlet-cli draws.
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top to bottom
    std::string error;              // why it could not be read, or empty
    std::array<std::uint8_t, 3> At(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = 3 * (std::size_t(y) * width + x);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline RgbImage ReadPngPixels(const std::vector<std::uint8_t>& bytes) {
    RgbImage out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) out.error = image.message;
    return out;
}
