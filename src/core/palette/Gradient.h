#pragma once
// The "Gradient" command on a run of colour words: the inner words get levels
// graded from the first to the last; each keeps its own spare bits; the end
// words are not changed. Runs shorter than 3 words are left as they are.
// The step is a float, not a double, and halves round to even: that is how
// the command has always graded, and a double step would put some middle
// colours on the other level.
#include <cstdint>
#include <span>

void GradeWords(std::span<std::uint16_t> words);
