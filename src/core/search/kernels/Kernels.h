#pragma once
// The scanning kernels, one file each, built for their instruction sets; the
// choice among them is in ScanKernel.cpp.
#include <cstddef>
#include <cstdint>

#include "core/search/PaletteScan.h"

using ScanWordsFunction = void (*)(ScanPhase&, const std::uint8_t*, std::size_t, std::int64_t, const ScanKernelArgs&);

void ScanWordsSse2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);
void ScanWordsAvx2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);
void ScanWordsAvx512(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                     const ScanKernelArgs& args);
