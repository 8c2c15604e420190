/*
 * Declares two families of search kernels with matching signatures, so a caller can swap
 * instruction sets freely. The word scanners keep their open run in the ScanPhase, so one run can
 * carry on from piece to piece. The pair finders keep no state: they report candidates through
 * visit and return the offset where they stopped, leaving the tail to the caller.
 */
#pragma once
// The scanning kernels, one file each, built for their instruction sets; the
// choice among them is in ScanKernel.cpp.
#include <cstddef>
#include <cstdint>

#include "core/search/ColourPairs.h"
#include "core/search/PaletteScan.h"

using ScanWordsFunction = void (*)(ScanPhase&, const std::uint8_t*, std::size_t, std::int64_t, const ScanKernelArgs&);

void ScanWordsSse2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);
void ScanWordsAvx2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);
void ScanWordsAvx512(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                     const ScanKernelArgs& args);

// find's first test (ColourPairs.h), one file each.
std::int64_t FindPairsSse2(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                           const ColourSet& set, bool little, PairVisit visit, void* context);
// Returns the first offset not tested: from 0 with limit 100 and end 200, blocks at 0, 32 and 64
// are done and 96 comes back.
std::int64_t FindPairsAvx2(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                           const ColourSet& set, bool little, PairVisit visit, void* context);
std::int64_t FindPairsAvx512(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                             const ColourSet& set, bool little, PairVisit visit, void* context);
