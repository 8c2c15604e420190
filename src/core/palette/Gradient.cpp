#include "core/palette/Gradient.h"

#include <cmath>

#include "core/colour/ColourWord.h"

namespace {

// Twice the level, as the gradient has always counted: the doubled values
// decide which way a step of exactly half a level rounds.
int ChannelValue(std::uint16_t word, int channel) { return 2 * LevelOf(word, channel); }

}  // namespace

void GradeWords(std::span<std::uint16_t> words) {
    if (words.size() < 3) return;
    const std::size_t d = words.size() - 1;
    const std::uint16_t s = words.front() & LevelBits, e = words.back() & LevelBits;
    float step[3];
    for (int c = 0; c < 3; ++c) {
        // A float, as the gradient has always stepped: both operands are exact
        // small integers, and a double quotient would round some middle
        // colours to the other level.
        step[c] = static_cast<float>(ChannelValue(e, c) - ChannelValue(s, c)) / static_cast<float>(d);
    }
    for (std::size_t k = 1; k < d; ++k) {
        unsigned word = words[k] & SpareBits;
        for (int c = 0; c < 3; ++c) {
            // k x step is exact in double (a 24-bit significand times a small
            // integer); lrint rounds halves to even in the default mode.
            const double scaled = static_cast<double>(k) * static_cast<double>(step[c]);
            const long level = std::lrint(scaled) + ChannelValue(s, c);
            word |= static_cast<unsigned>(level & 0xE) << (LevelShift(c) - 1);
        }
        words[k] = static_cast<std::uint16_t>(word);
    }
}
