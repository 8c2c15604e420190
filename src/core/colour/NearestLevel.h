#pragma once
// From 8-bit red, green and blue back to a colour word: each channel goes to
// the nearest of the eight levels of a brightness mode's row, so a colour
// written out under a mode reads back as the same word under that mode.
#include <cstdint>

#include "core/colour/ColourWord.h"

// The level 0..7 whose intensity under the mode (0..3, taken modulo 4) is
// nearest to value; a value halfway between two levels takes the lower one.
int NearestLevel(std::uint8_t value, int mode);

// The colour word of the nearest levels (the bits of $F111 zero) and the
// largest distance, 0 to 255, that any channel had to move to reach them.
struct NearestColour {
    std::uint16_t word = 0;
    int largestMove = 0;
};
NearestColour NearestColourWord(RGB colour, int mode);
