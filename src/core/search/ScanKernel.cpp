// The kernel for any x86-64 processor (SSE2), and the choice among it and
// the builds for newer instruction sets.
#include "core/search/ScanKernel.h"

#include <immintrin.h>

#include <bit>

#include "core/colour/ColourWord.h"
#include "core/words/ByteOrder.h"
#include "core/search/PaletteScan.h"

namespace {
#include "core/search/ScanKernel.inc"
}  // namespace

void ScanWordsAvx2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args);
void ScanWordsAvx512(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                     const ScanKernelArgs& args);

namespace {

using KernelFunction = void (*)(ScanPhase&, const std::uint8_t*, std::size_t, std::int64_t, const ScanKernelArgs&);

KernelFunction FunctionOf(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::Avx512: return ScanWordsAvx512;
    case ScanKernel::Avx2: return ScanWordsAvx2;
    case ScanKernel::Plain: break;
    }
    return KernelScan;
}

KernelFunction& Chosen() {
    static KernelFunction chosen = FunctionOf(RunnableScanKernels().back());
    return chosen;
}

}  // namespace

std::vector<ScanKernel> RunnableScanKernels() {
    std::vector<ScanKernel> kernels{ScanKernel::Plain};
    // The builds ask for whole instruction-set levels (AVX2 with BMI2 and
    // POPCNT; AVX-512 with BW and VL), the newest one VBMI and VBMI2 besides.
    if (__builtin_cpu_supports("x86-64-v3")) kernels.push_back(ScanKernel::Avx2);
    if (__builtin_cpu_supports("x86-64-v4") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vbmi2"))
        kernels.push_back(ScanKernel::Avx512);
    return kernels;
}

void UseScanKernel(ScanKernel kernel) { Chosen() = FunctionOf(kernel); }

void ScanWords(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
               const ScanKernelArgs& args) {
    Chosen()(phase, p, words, address, args);
}
