// The choice among the kernels: by name, by what the processor runs, and by
// the environment.
#include "core/search/ScanKernel.h"

#include <atomic>
#include <cstdlib>

#include "core/search/kernels/Kernels.h"

namespace {

// The name is both what the environment variable is matched against and what ScanKernelName gives.
struct KernelInfo {
    ScanKernel kernel;
    std::string_view name;
    ScanWordsFunction scan;
    FindPairsFunction pairs;
    const char* needs;  // what the processor must have, as its makers name it
};

// The entries must stand in the order of the ScanKernel enumerators, because InfoOf uses the
// enumerator's value as the index.
constexpr KernelInfo kKernels[] = {
    {ScanKernel::Sse2, "sse2", ScanWordsSse2, FindPairsSse2, "SSE2"},
    // The builds ask for whole instruction-set levels (AVX2 with BMI2 and
    // POPCNT; AVX-512 with BW and VL), the newest one VBMI and VBMI2 besides.
    {ScanKernel::Avx2, "avx2", ScanWordsAvx2, FindPairsAvx2, "AVX2, BMI2 and the rest of x86-64-v3"},
    {ScanKernel::Avx512, "avx512", ScanWordsAvx512, FindPairsAvx512, "AVX-512 F, BW, VL, VBMI and VBMI2"},
};

const KernelInfo& InfoOf(ScanKernel kernel) { return kKernels[int(kernel)]; }

bool Runnable(ScanKernel kernel) {
    switch (kernel) {
    // Part of every x86-64 processor, so the list of runnable kernels is never empty and
    // ScanKernelFor can take its last element.
    case ScanKernel::Sse2: return true;
    case ScanKernel::Avx2: return __builtin_cpu_supports("x86-64-v3");
    // The v4 level does not include VBMI or VBMI2, so each is asked for separately.
    case ScanKernel::Avx512:
        return __builtin_cpu_supports("x86-64-v4") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2");
    }
    return false;
}

// Null until the first scan asks.
std::atomic<const KernelInfo*> chosen{nullptr};

// Threads that meet here before a choice is stored work it out from the same environment. Relaxed
// order is enough, as the pointer only leads into a constant table. If ScanKernelFor throws,
// chosen stays null and the next call asks again.
const KernelInfo& Active() {
    const KernelInfo* info = chosen.load(std::memory_order_relaxed);
    if (info == nullptr) {
        info = &InfoOf(ScanKernelFor(std::getenv(ScanKernelVariable)));
        chosen.store(info, std::memory_order_relaxed);
    }
    return *info;
}

}  // namespace

// The order carries meaning: ScanKernelFor takes the last runnable one as the best. A new kernel
// belongs both here and in kKernels.
const std::vector<ScanKernel>& AllScanKernels() {
    static const std::vector<ScanKernel> all{ScanKernel::Sse2, ScanKernel::Avx2, ScanKernel::Avx512};
    return all;
}

std::string_view ScanKernelName(ScanKernel kernel) { return InfoOf(kernel).name; }

std::string ScanKernelMissing(ScanKernel kernel) {
    if (Runnable(kernel)) return {};
    return "this processor lacks " + std::string(InfoOf(kernel).needs);
}

std::vector<ScanKernel> RunnableScanKernels() {
    std::vector<ScanKernel> kernels;
    for (ScanKernel kernel : AllScanKernels())
        if (Runnable(kernel)) kernels.push_back(kernel);
    return kernels;
}

// Names match exactly, so "AVX2" is refused where "avx2" is accepted. A kernel named but not
// runnable throws instead of falling back to a plainer one.
ScanKernel ScanKernelFor(const char* setting) {
    const std::string_view name = setting ? setting : "";
    if (name.empty() || name == "auto") return RunnableScanKernels().back();
    const std::string subject = std::string(ScanKernelVariable) + "=" + std::string(name);
    for (const KernelInfo& info : kKernels) {
        if (info.name != name) continue;
        const std::string missing = ScanKernelMissing(info.kernel);
        if (!missing.empty()) throw ScanKernelError(subject, missing);
        return info.kernel;
    }
    throw ScanKernelError(subject, "no such kernel (sse2, avx2, avx512 or auto)");
}

ScanKernel ActiveScanKernel() { return Active().kernel; }

// Nothing here checks the processor, so the kernel should come from RunnableScanKernels. Called
// before the first scan, it keeps Active from reading the environment.
void UseScanKernel(ScanKernel kernel) { chosen.store(&InfoOf(kernel), std::memory_order_relaxed); }

// The choice is looked up on each call, so a change made between two pieces of a file takes effect
// with the next piece.
void ScanWords(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
               const ScanKernelArgs& args) {
    Active().scan(phase, p, words, address, args);
}

std::int64_t FindColourPairs(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                             const ColourSet& set, bool little, PairVisit visit, void* context) {
    return Active().pairs(base, from, limit, end, set, little, visit, context);
}
