#pragma once
// A picture of colour indices, one byte a pixel, rows top to bottom: what
// the tile sheet and the screen draw, before the indices become colours.
#include <cstdint>
#include <stdexcept>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height indices

    Picture() = default;
    Picture(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    std::uint8_t* Row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
    const std::uint8_t* Row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

// A picture that cannot be made from what was asked (too large, nothing to draw).
struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
