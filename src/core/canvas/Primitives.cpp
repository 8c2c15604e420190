#include "core/canvas/Primitives.h"

#include <algorithm>
#include <array>
#include <cstring>

// All position arithmetic is done in 64 bits: the steps below add and
// subtract 32-bit arguments, and no sum of two of them can overflow there.

namespace {

using Wide = std::int64_t;

std::uint8_t* PixelAt(const CanvasSurface& c, Wide x, Wide y) {
    return c.CanvasBits + static_cast<std::ptrdiff_t>(y) * c.CanvasStride + 4 * static_cast<std::ptrdiff_t>(x);
}

// Four pixels per 16-byte store where the row allows it.
void FillPixels(std::uint8_t* p, Wide count, std::uint32_t value) {
    std::uint8_t quad[16];
    for (int k = 0; k < 4; ++k) std::memcpy(quad + 4 * k, &value, 4);
    Wide i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + 4 * i, quad, 16);
    for (; i < count; ++i) std::memcpy(p + 4 * i, &value, 4);
}

// Sixteen pixels, a browser cell's row, in one vector: one store where the
// processor has 64-byte registers, two or four elsewhere.
typedef std::uint32_t Pixels16 __attribute__((vector_size(64)));

// Row by row across the whole strip. Cells a multiple of 16 pixels wide (the
// browser's) take the vector path.
// clang-format off
__attribute__((target_clones("avx512f", "avx2", "default")))
// clang-format on
void PaintStrip(std::uint8_t* p, std::ptrdiff_t stride, Wide width, Wide height, const CellPaint* paints,
                Wide count) {
    if (width % 16 == 0) {
        const Wide blocks = width / 16;
        for (Wide row = 0; row < height; ++row, p += stride) {
            std::uint8_t* q = p;
            for (Wide k = 0; k < count; ++k) {
                const std::uint32_t v = (row & 1) ? paints[k].odd : paints[k].even;
                const Pixels16 pattern = {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
                for (Wide b = 0; b < blocks; ++b, q += 64) std::memcpy(q, &pattern, 64);
            }
        }
        return;
    }
    for (Wide row = 0; row < height; ++row, p += stride) {
        std::uint8_t* q = p;
        for (Wide k = 0; k < count; ++k, q += 4 * width) {
            const std::uint32_t v = (row & 1) ? paints[k].odd : paints[k].even;
            FillPixels(q, width, v);
        }
    }
}
// Cuts the run of `length` pixels from `start` (backwards for a negative
// length) to 0..limit-1; false when none is left.
bool ClipRun(Wide& start, Wide& length, Wide limit) {
    if (length < 0) {
        start += length;
        length = -length;
    }
    if (start + length > limit) length = limit - start;
    if (start < 0) {
        length += start;
        start = 0;
    }
    return length > 0;
}

void HLine(const CanvasSurface& c, std::uint32_t value, Wide x, Wide y, Wide length) {
    if (!ClipRun(x, length, c.ScreenW) || y < 0 || y >= c.ScreenH || c.CanvasBits == nullptr) return;
    FillPixels(PixelAt(c, x, y), length, value);
}

void VLine(const CanvasSurface& c, std::uint32_t value, Wide x, Wide y, Wide length) {
    if (!ClipRun(y, length, c.ScreenH) || x < 0 || x >= c.ScreenW || c.CanvasBits == nullptr) return;
    std::uint8_t* p = PixelAt(c, x, y);
    for (Wide i = 0; i < length; ++i, p += c.CanvasStride) std::memcpy(p, &value, 4);
}

void Frame(const CanvasSurface& c, std::uint32_t value, Wide x, Wide y, Wide width, Wide height) {
    HLine(c, value, x, y, width);
    VLine(c, value, x, y + 1, height - 2);
    VLine(c, value, x + width - 1, y + 1, height - 2);
    HLine(c, value, x, y + height - 1, width);
}

}  // namespace

void DrawHLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t length) {
    HLine(c, PixelOf(r, g, b), x, y, length);
}

void DrawVLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t length) {
    VLine(c, PixelOf(r, g, b), x, y, length);
}

void FillRect(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
              std::int32_t width, std::int32_t height) {
    Wide left = x, top = y, w = width, h = height;
    if (left < 0) {
        w += left;
        left = 0;
    }
    if (top < 0) {
        h += top;
        top = 0;
    }
    if (left + w > c.ScreenW) w = c.ScreenW - left;
    if (top + h > c.ScreenH) h = c.ScreenH - top;
    if (w <= 0 || h <= 0 || c.CanvasBits == nullptr) return;
    std::uint8_t* first = PixelAt(c, left, top);
    const std::uint32_t value = PixelOf(r, g, b);
    // Narrow rectangles (swatches, level squares) are filled row by row: a
    // block copy call per short row costs more than the stores themselves.
    if (w <= 32) {
        const CellPaint plain{value, value};
        PaintStrip(first, c.CanvasStride, w, h, &plain, 1);
        return;
    }
    // One row pixel by pixel, the others copied from it as blocks.
    FillPixels(first, w, value);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
    std::uint8_t* row = first;
    for (Wide i = 1; i < h; ++i) {
        row += c.CanvasStride;
        std::memcpy(row, first, rowBytes);
    }
}

void DrawFrame(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height) {
    Frame(c, PixelOf(r, g, b), x, y, width, height);
}

void DrawFrames(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                std::int32_t width, std::int32_t height, std::int32_t count) {
    // Frame i has its top row at y + i, its bottom row at y + height - 1 - i,
    // its left column at x + i and its right column at x + width - 1 - i.
    // Only the frames with one of them on the canvas can write anything, so
    // a huge count costs no more than a few screen sizes of frames.
    const Wide X = x, Y = y, W = width, H = height, last = Wide{count} - 1;
    std::array<std::array<Wide, 2>, 4> visible = {{
        {-Y, c.ScreenH - 1 - Y},
        {Y + H - c.ScreenH, Y + H - 1},
        {-X, c.ScreenW - 1 - X},
        {X + W - c.ScreenW, X + W - 1},
    }};
    std::sort(visible.begin(), visible.end());
    const std::uint32_t value = PixelOf(r, g, b);
    Wide next = 0;  // frames below this one are done
    for (const auto& [from, to] : visible) {
        for (Wide i = std::max(from, next); i <= std::min(to, last); ++i)
            Frame(c, value, X + i, Y + i, W - 2 * i, H - 2 * i);
        next = std::max(next, to + 1);
    }
}

void ClearCanvas(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    HLine(c, PixelOf(r, g, b), 0, 0, c.ClientW);
    const Wide rows = std::min(c.ClientH, c.ScreenH);
    const Wide columns = std::min(c.ClientW, c.ScreenW);
    if (columns <= 0 || c.CanvasBits == nullptr) return;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(columns);
    std::uint8_t* row = c.CanvasBits;
    for (Wide i = 1; i < rows; ++i) {
        row += c.CanvasStride;
        std::memcpy(row, c.CanvasBits, rowBytes);
    }
}

void DrawInvalid(const CanvasSurface& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const std::uint32_t dark = PixelOf(64, 64, 64), light = PixelOf(128, 128, 128);
    // Rows off the canvas draw nothing; skip them so a huge height costs nothing.
    const Wide first = std::max<Wide>(0, -Wide{y});
    const Wide last = std::min<Wide>(Wide{height} - 1, Wide{c.ScreenH} - 1 - y);
    for (Wide i = first; i <= last; ++i) HLine(c, i % 2 == 0 ? dark : light, x, Wide{y} + i, width);
}

void DrawCellRow(const CanvasSurface& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const CellPaint* paints, std::int32_t count) {
    if (width <= 0 || height <= 0 || count <= 0 || c.CanvasBits == nullptr) return;
    const Wide right = Wide{x} + Wide{width} * count, bottom = Wide{y} + height;
    if (x >= 0 && y >= 0 && right <= c.ScreenW && bottom <= c.ScreenH) {
        PaintStrip(PixelAt(c, x, y), c.CanvasStride, width, height, paints, count);
        return;
    }
    // Partly off the canvas: cell by cell, row by row, with the runs' clipping.
    for (Wide k = 0; k < count; ++k)
        for (Wide row = 0; row < height; ++row)
            HLine(c, (row & 1) ? paints[k].odd : paints[k].even, x + k * Wide{width}, y + row, width);
}
