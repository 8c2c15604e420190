#pragma once
// The word-level pass of the scan is built for several instruction sets; the
// best one the processor runs is used unless a test or benchmark picks another.
#include <vector>

enum class ScanKernel { Plain, Avx2, Avx512 };

// The builds this processor can run, plainest first.
std::vector<ScanKernel> RunnableScanKernels();
// The build every scan after this call uses.
void UseScanKernel(ScanKernel kernel);
