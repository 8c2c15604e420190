#pragma once
// The scan's rows over a whole file: the runs of colour words, each split into
// palettes, tables and data, passed on in address order in bounded memory.
#include <cstdint>
#include <functional>

#include "core/search/FileSearch.h"
#include "core/search/PaletteScore.h"
#include "core/search/PaletteSplit.h"

struct RowScanOptions {
    RowScanOptions() { scan.minLength = ShortestPalette; }
    ScanOptions scan;   // scan.minLength: the shortest row passed on
    bool runs = false;  // the runs as they are, not split
};

using RowSink = std::function<void(ScanRow&&)>;

// Rows shorter than this, of data, are not passed on: a few words that are
// no palette are everywhere in code and tiles.
constexpr std::int64_t ShortestDataRow = ColoursPerLine;

// Every row of the file in address order (with --odd, rows of one parity
// may come up to RowHoldBytes late when a run of the other is longer).
constexpr std::int64_t RowHoldBytes = std::int64_t(4) << 20;
void ScanRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink, const Progress& progress = {});
