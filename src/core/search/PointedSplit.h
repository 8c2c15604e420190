#pragma once
// The rows of a stretch of colour words the code points into. A palette
// begins where the code points; it ends at the next place pointed at, at a
// length the pointer table gives, or at the stretch's end. A place pointed
// at followed by lines of 16 that look like palettes is the base of a table
// indexed by number (line N at base + 32 N), whose every line counts. What
// lies between the palettes pointed at is split as any run is.
#include <cstdint>
#include <span>
#include <vector>

#include "core/search/PaletteScore.h"

// Where a palette is pointed at, as a word index in the stretch.
struct PointedStart {
    std::size_t at = 0;
    // Its length in words, read from a length word kept beside its pointer; 0: none.
    std::int32_t lengthHint = 0;
};

// The rows of words (big-endian values; colour words, and words with stray
// bits outside $0EEE only within one line after a start) in address order.
// starts are ascending and inside words; address is the first word's offset.
std::vector<ScanRow> SplitPointed(std::span<const std::uint16_t> words, std::int64_t address,
                                  std::span<const PointedStart> starts);

// Words that may be colours with stray bits: the hardware reads only $0EEE,
// and games store $0FFF and the like where the code points.
constexpr bool MayBeColour(std::uint16_t word) { return (word & 0xF000) == 0; }

// 0..100 for words the code points at, taken as one palette: stray bits
// cleared, and the repeats of one unused colour that pads it (a magenta
// placeholder, or $0000 after its last colour) left out.
int ScorePointed(std::span<const std::uint16_t> words);
