#include "edit/Gradient.h"

#include <cmath>

namespace {

constexpr int ChannelShift[3] = {0, 4, 8};  // red, green, blue values: twice the level

int ChannelValue(std::uint16_t word, int channel) { return (word >> ChannelShift[channel]) & 0xE; }

}  // namespace

void GradeWords(std::span<std::uint16_t> words) {
    if (words.size() < 3) return;
    const std::size_t d = words.size() - 1;
    const std::uint16_t s = words.front() & 0x0EEE, e = words.back() & 0x0EEE;
    float step[3];
    for (int c = 0; c < 3; ++c) {
        // Both operands are exact small integers, so the float division is
        // the correctly rounded single-precision quotient.
        step[c] = static_cast<float>(ChannelValue(e, c) - ChannelValue(s, c)) / static_cast<float>(d);
    }
    for (std::size_t k = 1; k < d; ++k) {
        unsigned word = words[k] & 0xF111u;
        for (int c = 0; c < 3; ++c) {
            // k x step is exact in double (a 24-bit significand times a small
            // integer); lrint rounds halves to even in the default mode.
            const double scaled = static_cast<double>(k) * static_cast<double>(step[c]);
            const long level = std::lrint(scaled) + ChannelValue(s, c);
            word |= static_cast<unsigned>(level & 0xE) << ChannelShift[c];
        }
        words[k] = static_cast<std::uint16_t>(word);
    }
}
