// The kernel built for processors with AVX-512 (BW, VL, VBMI, VBMI2); chosen at run time.
#include <immintrin.h>

#include <bit>

#include "core/colour/ColourWord.h"
#include "core/words/ByteOrder.h"
#include "core/search/PaletteScan.h"

namespace {
#include "core/search/ScanKernel.inc"
}  // namespace

void ScanWordsAvx512(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                     const ScanKernelArgs& args) {
    KernelScan(phase, p, words, address, args);
}
