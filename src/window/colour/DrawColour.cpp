#include "window/app/Form1.h"
#include "core/colour/ColourWord.h"

// The brightness mode is read from the list at every conversion: the
// program keeps no copy of it.
void TForm1::DrawColour(std::uint16_t word, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const RGB c = DisplayRGB(word, menuBrightness->currentIndex());
    FillRect(c.red, c.green, c.blue, x, y, width, height);
}

std::uint8_t TForm1::GetBit(std::uint32_t value, std::uint8_t n) const { return BitOf(value, n); }
