#pragma once
// The Mega Drive colour word, 0000 BBB0 GGG0 RRR0, and its conversions to and
// from 8-bit red, green and blue under the four brightness modes.
#include <cstdint>

struct RGB {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

// Rows: 0 "Real", 1 "Shadow", 2 "Highlight", 3 "Genecyst".
extern const std::uint8_t BrightTable[4][16];

constexpr std::uint16_t InvalidBits = 0xF111;
constexpr bool IsColourWord(std::uint16_t word) { return (word & InvalidBits) == 0; }

// The colour a word shows as under a brightness mode: in the browser, on the
// swatches and in an exported .tpl alike. The invalid bits play no part.
// mode is a brightness mode 0..3 (taken modulo 4 so no lookup leaves the table).
// Inline: the browser converts a thousand words per redraw.
inline RGB DisplayRGB(std::uint16_t word, int mode) {
    // Whole 4-bit groups: the bit below each level lands on a repeated entry.
    const std::uint8_t* row = BrightTable[mode & 3];
    return {row[word & 0xF], row[(word >> 4) & 0xF], row[(word >> 8) & 0xF]};
}
std::uint16_t WordFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// channel 0 red, 1 green, anything else blue; level is taken modulo 8.
std::uint16_t SetLevel(std::uint16_t word, int channel, int level);
// Bit n (modulo 32) of value, as 0 or 1.
std::uint8_t BitOf(std::uint32_t value, std::uint8_t n);
