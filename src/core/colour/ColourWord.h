#pragma once
// The Mega Drive colour word, 0000 BBB0 GGG0 RRR0, and its conversions to and
// from 8-bit red, green and blue under the four brightness modes.
#include <cstdint>

struct RGB {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

// The brightness modes, the rows of BrightTable: the console's normal, shadow
// and highlight intensities, and Linear, even steps of 32 (the scale early
// emulators showed colours in; the window's list calls it "Genecyst", the
// name of an early Mega Drive emulator that showed colours this way).
enum BrightnessMode : int { Real, Shadow, Highlight, Linear };
constexpr int BrightnessModes = 4;
extern const std::uint8_t BrightTable[BrightnessModes][16];
// Lower-case names of the modes, as the command line takes them.
const char* BrightnessName(int mode);

// The bits that must be clear for a word to be a colour: the console ignores
// them, so a word with any of them set is data, not a palette entry.
constexpr std::uint16_t SpareBits = 0xF111;
// The nine level bits, three a channel.
constexpr std::uint16_t LevelBits = 0x0EEE;
constexpr bool IsColourWord(std::uint16_t word) { return (word & SpareBits) == 0; }

// A line of the video chip's colour memory: sixteen colours, four lines in all.
constexpr int ColoursPerLine = 16;
constexpr int CramLines = 4;

// Channels are numbered 0 red, 1 green, 2 blue; each has eight levels 0..7.
constexpr int LevelsPerChannel = 8;
constexpr int LevelShift(int channel) { return channel == 0 ? 1 : channel == 1 ? 5 : 9; }
constexpr int LevelOf(std::uint16_t word, int channel) { return (word >> LevelShift(channel)) & 7; }
constexpr std::uint16_t WordOfLevels(int red, int green, int blue) {
    return static_cast<std::uint16_t>(((red & 7) << 1) | ((green & 7) << 5) | ((blue & 7) << 9));
}

// The colour a word shows as under a brightness mode: in the browser, on the
// swatches and in an exported .tpl alike. The spare bits play no part.
// mode is a brightness mode 0..3 (taken modulo 4 so no lookup leaves the table).
// Inline: the browser converts a thousand words per redraw.
inline RGB DisplayRGB(std::uint16_t word, int mode) {
    // Whole 4-bit groups: the bit below each level lands on a repeated entry.
    const std::uint8_t* row = BrightTable[mode & 3];
    return {row[word & 0xF], row[(word >> 4) & 0xF], row[(word >> 8) & 0xF]};
}
std::uint16_t WordFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The word after a colour is picked for it in the colour dialog: the
// picked colour's levels, the old word's spare bits kept.
std::uint16_t WordWithColour(std::uint16_t word, RGB picked);
// channel 0 red, 1 green, anything else blue; level is taken modulo 8.
std::uint16_t SetLevel(std::uint16_t word, int channel, int level);
// Bit n (modulo 32) of value, as 0 or 1.
std::uint8_t BitOf(std::uint32_t value, std::uint8_t n);
