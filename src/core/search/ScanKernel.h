#pragma once
// The word-level pass of the scan, and find's first test over a file, are
// built for several instruction sets, one named kernel each
// (src/core/search/kernels). The best one the processor
// runs is used, unless the environment variable CROMLET_SCAN_KERNEL names one
// (for tests and bug reports) or a test or benchmark picks another.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/ColourPairs.h"

enum class ScanKernel { Sse2, Avx2, Avx512 };

inline constexpr const char* ScanKernelVariable = "CROMLET_SCAN_KERNEL";

// A kernel asked for by a name that is not one, or one this processor cannot run.
struct ScanKernelError : std::runtime_error {
    ScanKernelError(const std::string& subject, const std::string& reason)
        : std::runtime_error(subject + ": " + reason), subject(subject), reason(reason) {}
    std::string subject;  // CROMLET_SCAN_KERNEL=value
    std::string reason;
};

// Every kernel, plainest first.
const std::vector<ScanKernel>& AllScanKernels();
// "sse2", "avx2", "avx512".
std::string_view ScanKernelName(ScanKernel kernel);
// Why this processor cannot run the kernel; empty when it can.
std::string ScanKernelMissing(ScanKernel kernel);
// The kernels this processor can run, plainest first.
std::vector<ScanKernel> RunnableScanKernels();
// The kernel a value of CROMLET_SCAN_KERNEL asks for: unset (null), empty or
// "auto", the best one this processor runs. Throws ScanKernelError.
ScanKernel ScanKernelFor(const char* setting);
// The kernel scans use: at the first call, the environment's choice. Throws
// ScanKernelError while the environment asks for one that cannot be had.
ScanKernel ActiveScanKernel();
// The kernel every scan after this call uses.
void UseScanKernel(ScanKernel kernel);
// find's first test with the active kernel (ColourPairs.h says what it does).
std::int64_t FindColourPairs(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                             const ColourSet& set, bool little, PairVisit visit, void* context);
