#pragma once
// The drawing primitives on a raw 32-bit surface (bytes blue, green, red,
// 255 per pixel). Every primitive clips to the surface and never fails.
#include <cstddef>
#include <cstdint>

struct CanvasSurface {
    std::uint8_t* CanvasBits = nullptr;  // first byte of row 0
    std::ptrdiff_t CanvasStride = 0;     // address of row 1 minus that of row 0, may be negative
    std::int32_t ScreenW = 0, ScreenH = 0;
    std::int32_t ClientW = 0, ClientH = 0;
};

void DrawHLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::int32_t x, std::int32_t y, std::int32_t length);
void DrawVLine(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::int32_t x, std::int32_t y, std::int32_t length);
void FillRect(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void DrawFrame(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void DrawFrames(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t count);
void ClearCanvas(const CanvasSurface& c, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void DrawInvalid(const CanvasSurface& c, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height);
