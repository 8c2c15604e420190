/*
 * Packs 8-bit channels into colour words and edits single levels, and holds the brightness table
 * that turns words back into intensities.
 */
#include "core/colour/ColourWord.h"

const std::uint8_t BrightTable[BrightnessModes][16] = {
    {0, 0, 52, 52, 87, 87, 116, 116, 144, 144, 172, 172, 206, 206, 255, 255},          // Real
    {0, 0, 29, 29, 52, 52, 70, 70, 87, 87, 101, 101, 116, 116, 130, 130},              // Shadow
    {130, 130, 144, 144, 158, 158, 172, 172, 187, 187, 206, 206, 228, 228, 255, 255},  // Highlight
    {0, 0, 32, 32, 64, 64, 96, 96, 128, 128, 160, 160, 192, 192, 224, 224},            // Linear
};

const char* BrightnessName(int mode) {
    static const char* const names[BrightnessModes] = {"real", "shadow", "highlight", "linear"};
    return names[mode & 3];
}

// Keeps the top three bits of each channel, so it rounds down and ignores the brightness modes:
// 255, 128, 0 gives levels 7, 4, 0 and the word 0x008E.
std::uint16_t WordFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return WordOfLevels(red >> 5, green >> 5, blue >> 5);
}

std::uint16_t WordWithColour(std::uint16_t word, RGB picked) {
    return static_cast<std::uint16_t>((word & SpareBits) | WordFromRGB(picked.red, picked.green, picked.blue));
}

// Replaces only the channel's three bits; the other channels and the spare bits stay. Word 0x0EEE
// with channel 1, level 2 becomes 0x0E4E.
std::uint16_t SetLevel(std::uint16_t word, int channel, int level) {
    const int shift = LevelShift(channel);
    const unsigned mask = 7u << shift;
    return static_cast<std::uint16_t>((word & ~mask) | ((static_cast<unsigned>(level) & 7u) << shift));
}

std::uint8_t BitOf(std::uint32_t value, std::uint8_t n) { return static_cast<std::uint8_t>((value >> (n & 31)) & 1u); }
