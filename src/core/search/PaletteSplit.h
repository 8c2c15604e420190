#pragma once
// The palettes inside a run of colour words. Games keep palettes back to
// back and next to tiles and tables, so one run often holds several: it is
// cut at 16-word lines, at returns of colour 0 and where a repeated word
// begins, and stretches of palettes of one length that share colours are
// taken as a table.
#include <cstdint>
#include <functional>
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

// A run is split this many words at a time, so a long one (tiles, padding
// with a few words in it) is never held whole.
constexpr std::size_t SplitWindowWords = std::size_t(1) << 16;
// The words of a run from address on, count of them (fewer only when the
// file shrank under the scan); valid until the next call.
using RunWords = std::function<std::span<const std::uint16_t>(std::int64_t address, std::size_t count)>;
// The rows of the run of colour words from address up to end, in address
// order, split SplitWindowWords words at a time; rows near a window's end
// are split again with the next window, as they may go on into it.
void SplitLongRun(std::int64_t address, std::int64_t end, const RunWords& words,
                  const std::function<void(ScanRow&&)>& keep);
