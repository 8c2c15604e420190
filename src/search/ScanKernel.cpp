// The kernel for any x86-64 processor (SSE2), and the choice between it and
// the AVX2 build.
#include <immintrin.h>

#include <bit>

#include "colour/ColourWord.h"
#include "search/PaletteScan.h"

namespace {
#include "search/ScanKernel.inc"
}  // namespace

void ScanWordsAvx2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);

void ScanWords(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
               const ScanKernelArgs& args) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) ScanWordsAvx2(phase, p, words, address, args);
    else KernelScan(phase, p, words, address, args);
}
