#pragma once
// What the user should see: the colours a colour word is shown in, and the
// bytes of fixture files built from words.
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    std::string Text() const {
        std::string text = "(";
        text += std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
        return text;
    }
};

inline constexpr Rgb Background{240, 240, 240};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Yellow{255, 255, 0};
inline constexpr Rgb StripeDark{64, 64, 64};
inline constexpr Rgb StripeLight{128, 128, 128};

enum Brightness { Real = 0, Shadow = 1, Highlight = 2, Genecyst = 3 };

// The eight levels of a channel under each brightness mode.
inline constexpr int Levels[4][8] = {
    {0, 52, 87, 116, 144, 172, 206, 255},
    {0, 29, 52, 70, 87, 101, 116, 130},
    {130, 144, 158, 172, 187, 206, 228, 255},
    {0, 32, 64, 96, 128, 160, 192, 224},
};

// The colour a word is shown in: each channel by its 3-bit level (the bit
// below a level never changes what is shown).
inline Rgb Shown(std::uint16_t word, Brightness mode = Real) {
    return {Levels[mode][(word >> 1) & 7], Levels[mode][(word >> 5) & 7], Levels[mode][(word >> 9) & 7]};
}

inline std::vector<std::uint8_t> BigEndian(const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(std::uint8_t(w >> 8));
        bytes.push_back(std::uint8_t(w & 0xFF));
    }
    return bytes;
}

// A colour word from its three levels.
inline constexpr std::uint16_t Word(int red, int green, int blue) {
    return std::uint16_t((red << 1) | (green << 5) | (blue << 9));
}
