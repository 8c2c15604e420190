#pragma once
// The palettes inside a run of colour words. Games keep palettes back to
// back and next to tiles and tables, so one run often holds several: it is
// cut at 16-word lines, at returns of colour 0 and where a repeated word
// begins, and stretches of palettes of one length that share colours are
// taken as a table.
#include <cstdint>
#include <span>
#include <vector>

#include "core/search/PaletteScore.h"

// The rows of one run, in address order: palettes, tables, and data (the
// stretches that score below PaletteScoreFloor, neighbours joined). words
// are big-endian values of colour words; address is the first one's offset.
std::vector<ScanRow> SplitRun(std::span<const std::uint16_t> words, std::int64_t address);

// The palette the scan reports at the start of words (the colour words from
// an address on): its length in words, a table's first palette, or all of
// words when they hold no palette there.
std::int32_t PaletteLengthAt(std::span<const std::uint16_t> words);

// A table found in a run: count palettes of period words from start.
struct TableSpan {
    std::size_t start = 0;
    std::size_t period = 0;
    std::size_t count = 0;
};
// The longest table beginning within a period of from, or count 0.
TableSpan FindTable(std::span<const std::uint16_t> words, std::size_t from);
