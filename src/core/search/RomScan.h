#pragma once
// The scan of a file a cartridge could hold (up to LargestRom, whatever its
// name): read whole, its references found as a disassembler finds them, and
// each run of colour words split where the code points into it. Larger
// files and pipes are scanned piece by piece (PaletteStream.h).
#include "core/search/PaletteStream.h"

// Whether a file is scanned as a ROM: one read at offsets, of a known size
// up to LargestRom. The runs view (options.runs) never is.
bool ScansAsRom(const InputFile& file, const RowScanOptions& options);

// The rows of such a file in address order, as ScanRows gives them, with
// each row's and palette's referrers.
void ScanRomRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink,
                 const Progress& progress = {});

// The rows of any file: ScanRomRows where ScansAsRom, else ScanRows.
void ScanFileRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink,
                  const Progress& progress = {});
