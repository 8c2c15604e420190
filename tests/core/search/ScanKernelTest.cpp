// The kernels by name: what CROMLET_SCAN_KERNEL may say, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/ScanKernel.h"

namespace {

// Resolves kernel names against what the processor can run. ScanKernelMissing gives the reason a
// kernel cannot run, empty when it can, and that decides whether ScanKernelFor must return the
// kernel or throw ScanKernelError with the same reason, so the expectations follow the processor
// at hand. The active kernel is shared state, so the test that changes it puts it back.
TEST(ScanKernel, SettingNamesAKernelOrTheBest) {
    // The runnable kernels must be listed from the baseline to the best, because the last is what
    // an absent, empty or "auto" setting selects.
    const ScanKernel best = RunnableScanKernels().back();
    EXPECT_EQ(ScanKernelFor(nullptr), best);
    EXPECT_EQ(ScanKernelFor(""), best);
    EXPECT_EQ(ScanKernelFor("auto"), best);
    EXPECT_EQ(RunnableScanKernels().front(), ScanKernel::Sse2);  // every x86-64 processor has it
    for (ScanKernel kernel : AllScanKernels()) {
        const std::string name(ScanKernelName(kernel));
        SCOPED_TRACE(name);
        const std::string missing = ScanKernelMissing(kernel);
        if (missing.empty()) {
            EXPECT_EQ(ScanKernelFor(name.c_str()), kernel);
            continue;
        }
        try {
            ScanKernelFor(name.c_str());
            ADD_FAILURE() << "a kernel this processor lacks was taken";
        } catch (const ScanKernelError& e) {
            EXPECT_EQ(e.subject, "CROMLET_SCAN_KERNEL=" + name);
            EXPECT_EQ(e.reason, missing);
        }
    }
}

TEST(ScanKernel, UnknownNamesAreRefused) {
    // Names match whole and exactly: another case, a prefix, a trailing space or a list with a
    // valid name in it is refused.
    for (const char* name : {"bogus", "AVX2", "sse", "avx512 ", "plain", "auto,avx2"}) {
        try {
            ScanKernelFor(name);
            ADD_FAILURE() << name << " was taken";
        } catch (const ScanKernelError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "CROMLET_SCAN_KERNEL=" + std::string(name) + ": no such kernel (sse2, avx2, avx512 or auto)");
        }
    }
}

TEST(ScanKernel, NamesAreDistinctAndRunnableOnesSayNothingMissing) {
    std::vector<std::string> names;
    for (ScanKernel kernel : AllScanKernels()) names.emplace_back(ScanKernelName(kernel));
    EXPECT_EQ(names, (std::vector<std::string>{"sse2", "avx2", "avx512"}));
    for (ScanKernel kernel : RunnableScanKernels()) EXPECT_EQ(ScanKernelMissing(kernel), "");
}

TEST(ScanKernel, UseScanKernelChangesTheActiveOne) {
    const ScanKernel before = ActiveScanKernel();
    for (ScanKernel kernel : RunnableScanKernels()) {
        UseScanKernel(kernel);
        EXPECT_EQ(ActiveScanKernel(), kernel);
    }
    // Without this, later tests in the same process would scan with the last runnable kernel.
    UseScanKernel(before);
}

}  // namespace
