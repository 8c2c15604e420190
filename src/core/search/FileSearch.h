#pragma once
// The searches run over a whole file in fixed memory.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/search/InputFile.h"
#include "core/search/LineFind.h"
#include "core/search/PaletteScan.h"

constexpr std::size_t SearchChunk = std::size_t(1) << 20;  // bytes read at a time: stays in the cache

// Called after each piece with the bytes done so far.
using Progress = std::function<void(std::int64_t done)>;

std::vector<PaletteRun> ScanFile(const InputFile& file, const ScanOptions& options, const Progress& progress = {});

std::vector<LineResult> FindInFile(const InputFile& file, const std::vector<FindPattern>& patterns,
                                   const FindOptions& options, const Progress& progress = {});
