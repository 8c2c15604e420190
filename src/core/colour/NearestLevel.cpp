/*
 * Matches each channel separately against the eight intensities of one brightness row, then packs
 * the three winning levels into a word.
 */
#include "core/colour/NearestLevel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The distance from value to its nearest level, and that level.
struct Nearest {
    int level = 0;
    // One above the largest 8-bit difference, 255, so level 0 is always accepted first.
    int distance = 256;
};

Nearest NearestIn(std::uint8_t value, int mode) {
    const std::uint8_t* row = BrightTable[mode & 3];
    Nearest best;
    for (int level = 0; level < LevelsPerChannel; ++level) {
        // Row entries come in equal pairs, so even indexes suffice. Under Linear, 48 lies 16 from
        // both 32 and 64 and gets level 1.
        const int distance = std::abs(int{row[2 * level]} - int{value});
        if (distance < best.distance) best = {level, distance};  // strict: ties keep the lower level
    }
    return best;
}

}  // namespace

int NearestLevel(std::uint8_t value, int mode) { return NearestIn(value, mode).level; }

NearestColour NearestColourWord(RGB colour, int mode) {
    const Nearest red = NearestIn(colour.red, mode);
    const Nearest green = NearestIn(colour.green, mode);
    const Nearest blue = NearestIn(colour.blue, mode);
    NearestColour result;
    result.word = WordOfLevels(red.level, green.level, blue.level);
    result.largestMove = std::max({red.distance, green.distance, blue.distance});
    return result;
}
