#pragma once
// Which targets of the reference pass are where a palette begins: those
// code loads (a PC-relative operand, `lea x.l`, `move.l #x`) and those of a
// pointer table (a long beside other longs that point into the file). A
// lone long that happens to fall inside the file, or two colour words read
// as one, says little: it neither starts nor cuts a palette.
#include <cstdint>
#include <span>
#include <vector>

#include "core/search/PointedSplit.h"
#include "core/search/References.h"

struct PaletteStart {
    std::int64_t address = 0;
    // Its length in words from a length word beside its pointer; 0: none.
    std::int32_t lengthHint = 0;
};

// The starts in address order. words are the file's (big-endian values,
// the first at address 0), as given to FindReferences.
std::vector<PaletteStart> FindPaletteStarts(const ReferenceSet& refs, std::span<const std::uint16_t> words);
