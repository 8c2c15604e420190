#pragma once
// A canvas surface for the primitives' tests: its pixels in a buffer with
// guard bytes on both sides, rows top-down (positive stride) or bottom-up
// (negative stride); and test names for tables run in both orientations.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/canvas/Primitives.h"

class GuardedSurface {
public:
    static constexpr std::uint8_t Untouched = 0xAB;  // every byte before drawing
    static constexpr std::size_t Guard = 256;        // bytes on each side that must stay untouched

    GuardedSurface(int width, int height, bool bottomUp)
        : bytes_(Guard + std::size_t(width) * std::size_t(height) * 4 + Guard, Untouched) {
        std::uint8_t* pixels = bytes_.data() + Guard;
        c_.ScreenW = c_.ClientW = width;
        c_.ScreenH = c_.ClientH = height;
        c_.CanvasStride = bottomUp ? -4 * width : 4 * width;
        c_.CanvasBits = bottomUp && height > 0 ? pixels + std::ptrdiff_t(height - 1) * 4 * width : pixels;
    }
    const CanvasSurface& canvas() const { return c_; }
    const std::uint8_t* pixel(int x, int y) const { return c_.CanvasBits + y * c_.CanvasStride + 4 * x; }
    // The whole buffer, guards included.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    bool guardsIntact() const {
        for (std::size_t i = 0; i < Guard; ++i)
            if (bytes_[i] != Untouched || bytes_[bytes_.size() - 1 - i] != Untouched) return false;
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
    CanvasSurface c_;
};

// "<row name>_TopDown" or "<row name>_BottomUp", for a table of named rows
// combined with testing::Bool() for the orientation.
struct NameAndOrientation {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<std::tuple<Row, bool>>& info) const {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_BottomUp" : "_TopDown");
    }
};
