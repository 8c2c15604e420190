#pragma once
// The "Gradient" command on a run of colour words: the inner words get levels
// graded from the first to the last, computed in single precision with
// rounding half to even; each keeps its own bits of $F111; the end words are
// not changed. Runs shorter than 3 words are left as they are.
#include <cstdint>
#include <span>

void GradeWords(std::span<std::uint16_t> words);
