// The canvas behind the window and TForm1's drawing primitives on it.
#include <algorithm>
#include <cstdlib>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/layout/Geometry.h"

// Every primitive notes the rectangle it may have written, so that the next
// repaint shows just that.
namespace {
// Turns a position and a signed size into the rectangle to repaint. A negative size extends to the
// left or upward: x 10 with width -4 gives columns 6 to 9. The sums are done in 64 bits and
// clamped, so extreme arguments cannot overflow int.
QRect Span(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    auto lo = [](std::int32_t p, std::int32_t n) { return n < 0 ? std::int64_t(p) + n : std::int64_t(p); };
    const std::int64_t x0 = std::clamp<std::int64_t>(lo(x, w), -1, 1 << 20);
    const std::int64_t y0 = std::clamp<std::int64_t>(lo(y, h), -1, 1 << 20);
    // Starts from the clamped x0, so a rectangle that begins far to the left is noted too wide
    // rather than too narrow: x -5 with width 10 gives columns -1 to 8.
    const std::int64_t x1 = std::clamp<std::int64_t>(x0 + std::llabs(w), -1, 1 << 20);
    const std::int64_t y1 = std::clamp<std::int64_t>(y0 + std::llabs(h), -1, 1 << 20);
    // QRect's corner points are inclusive, hence the - 1; a size of 0 gives an empty rectangle.
    return QRect(QPoint(int(x0), int(y0)), QPoint(int(x1) - 1, int(y1) - 1));
}
}  // namespace

// The method hides the free function of the same name, so the :: is needed to reach the one that
// draws on a surface.
void TForm1::DrawHLine(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                       std::int32_t length) {
    ::DrawHLine(State.Canvas, r, g, b, x, y, length);
    imgMain->MarkChanged(Span(x, y, length, 1));
}

void TForm1::DrawVLine(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                       std::int32_t length) {
    ::DrawVLine(State.Canvas, r, g, b, x, y, length);
    imgMain->MarkChanged(Span(x, y, 1, length));
}

void TForm1::FillRect(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                      std::int32_t width, std::int32_t height) {
    ::FillRect(State.Canvas, r, g, b, x, y, width, height);
    // Without this test Span would turn a negative size into an area to the left or above.
    if (width > 0 && height > 0) imgMain->MarkChanged(Span(x, y, width, height));
}

void TForm1::DrawFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height) {
    ::DrawFrame(State.Canvas, r, g, b, x, y, width, height);
    // Notes the whole rectangle, inside included, although a frame is only its border.
    imgMain->MarkChanged(Span(x, y, width, height));
}

void TForm1::DrawFrames(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y,
                        std::int32_t width, std::int32_t height, std::int32_t count) {
    ::DrawFrames(State.Canvas, r, g, b, x, y, width, height, count);
    // One rectangle is noted for all the frames together.
    if (count > 0) imgMain->MarkChanged(Span(x, y, width, height));
}

void TForm1::ClearCanvas(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    ::ClearCanvas(State.Canvas, r, g, b);
    imgMain->MarkChanged(QRect(0, 0, State.Canvas.ClientW, State.Canvas.ClientH));
}

// Goes through the member FillRect, which notes the change itself.
void TForm1::ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    FillRect(Background.red, Background.green, Background.blue, x, y, width, height);
}

// Takes the widget's place in the window as its place on the canvas, which holds while imgMain is
// at 0, 0.
void TForm1::ClearArea(const QWidget* area) { ClearRect(area->x(), area->y(), area->width(), area->height()); }

void TForm1::ClearBrowser() { ClearArea(areaBrowser); }

void TForm1::DrawInvalid(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    ::DrawInvalid(State.Canvas, x, y, width, height);
    // A negative width is still noted, as Span extends it to the left.
    if (height > 0) imgMain->MarkChanged(Span(x, y, width, height));
}

// Called once after a group of drawing calls, as DrawPalette does after its swatches, frames and
// levels, so that they appear together.
void TForm1::RepaintCanvas() { imgMain->Repaint(); }
