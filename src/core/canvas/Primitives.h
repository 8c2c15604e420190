#pragma once
// The drawing primitives on a raw 32-bit surface (bytes blue, green, red,
// 255 per pixel). Every primitive clips to the surface and never fails.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct CanvasSurface {
    std::uint8_t* CanvasBits = nullptr;  // first byte of row 0
    std::ptrdiff_t CanvasStride = 0;     // address of row 1 minus that of row 0, may be negative
    std::int32_t ScreenW = 0, ScreenH = 0;
    std::int32_t ClientW = 0, ClientH = 0;
};

void DrawHLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t length);
void DrawVLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t length);
void FillRect(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
              std::int32_t width, std::int32_t height);
void DrawFrame(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height);
void DrawFrames(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                std::int32_t width, std::int32_t height, std::int32_t count);
void ClearCanvas(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void DrawInvalid(const CanvasSurface& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// The pixel value of a colour, as the primitives store it: the bytes blue,
// green, red, 255 in memory, whatever the host's byte order.
inline std::uint32_t PixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint8_t bytes[4] = {b, g, r, 255};
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// How one cell of a row of cells is painted: its even pixel rows (counted
// from its top) with `even`, its odd ones with `odd`; a plain colour has both equal.
struct CellPaint {
    std::uint32_t even, odd;
};

// count cells of width x height side by side from (x, y), cell k painted as
// paints[k]. The same pixels, clipping included, as FillRect of each plain
// cell and DrawInvalid of each striped one, written row by row across the
// whole strip. width and height are positive.
void DrawCellRow(const CanvasSurface& c, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 const CellPaint* paints, std::int32_t count);
