// The searches of cromlet-cli over 256 MiB in memory, each against a libc
// routine doing the least comparable work over the same bytes in the same
// run: scan against memchr of a byte that never occurs (goal: at most 2 x;
// a stretch this long is scanned on two threads, and once more on one),
// find of four dump lines against memmem of one absent 32-byte needle
// (goal: at most 2 x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/search/LineFind.h"
#include "core/search/LineStanding.h"
#include "core/search/PaletteScan.h"
#include "core/search/ScanKernel.h"

namespace {

constexpr std::size_t kSize = std::size_t(256) << 20;

// ROM-like bytes: stretches of code-like noise, sparse tile words, zero
// padding and now and then a 16-colour palette, with no byte 0xA5 anywhere
// so memchr has to read all of it.
const std::vector<std::uint8_t>& RomLike() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(kSize);
        std::mt19937 rng(5);
        std::size_t at = 0;
        while (at < kSize) {
            const std::size_t n = std::min<std::size_t>(kSize - at, 64 + rng() % 8192) & ~std::size_t(1);
            const int kind = rng() % 10;
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                std::uint16_t w;
                if (kind < 6) w = std::uint16_t(rng());                                  // code, compressed data
                else if (kind < 8) w = (rng() % 4 ? 0 : std::uint16_t(rng()) & 0x0EEE);  // sparse tiles
                else if (kind < 9) w = 0;                                                // padding
                else w = std::uint16_t(((i / 2) % 16) * 0x0022) & 0x0EEE;                // palettes
                b[at + i] = std::uint8_t(w >> 8);
                b[at + i + 1] = std::uint8_t(w);
            }
            at += n ? n : 2;
        }
        for (auto& x : b)
            if (x == 0xA5) x = 0xA4;
        return b;
    }();
    return bytes;
}

// Scans the ROM-like bytes fed piece bytes at a time.
void ScanRomLike(benchmark::State& state, std::size_t piece) {
    const auto& bytes = RomLike();
    for (auto _ : state) {
        std::size_t runs = 0;
        PaletteScanner scanner({}, [&](const PaletteRun&) { ++runs; });
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            scanner.Feed(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
        scanner.Finish();
        benchmark::DoNotOptimize(runs);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

// All at once: scanned in two halves on two threads.
void BM_Scan256MiB(benchmark::State& state) { ScanRomLike(state, kSize); }
BENCHMARK(BM_Scan256MiB)->Unit(benchmark::kMillisecond);

// 1 MiB at a time, as a file is read: one thread.
void BM_Scan256MiBOneThread(benchmark::State& state) { ScanRomLike(state, std::size_t(1) << 20); }
BENCHMARK(BM_Scan256MiBOneThread)->Unit(benchmark::kMillisecond);

// The same on each kernel this processor runs, forced as CROMLET_SCAN_KERNEL
// would: what each newer instruction set saves.
void ScanOnKernel(benchmark::State& state, ScanKernel kernel) {
    const ScanKernel before = ActiveScanKernel();
    UseScanKernel(kernel);
    ScanRomLike(state, std::size_t(1) << 20);
    UseScanKernel(before);
}
const bool kKernelBenchmarks = [] {
    for (ScanKernel kernel : RunnableScanKernels()) {
        const std::string name = "BM_Scan256MiBOneThreadOn/" + std::string(ScanKernelName(kernel));
        benchmark::RegisterBenchmark(name.c_str(), ScanOnKernel, kernel)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_Memchr256MiB_Baseline(benchmark::State& state) {
    const auto& bytes = RomLike();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(bytes.data(), 0xA5, bytes.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}
BENCHMARK(BM_Memchr256MiB_Baseline)->Unit(benchmark::kMillisecond);

// Four lines of a colour memory dump: two stored in the bytes, two nowhere.
std::vector<FindPattern> DumpLines() {
    std::vector<FindPattern> lines;
    for (int l = 0; l < 4; ++l) {
        std::vector<std::uint16_t> line;
        for (int i = 0; i < 16; ++i) line.push_back(std::uint16_t((0x0246 * (l + 1) + 0x0202 * i) & 0x0EEE));
        lines.push_back({line, {}});
    }
    return lines;
}

void BM_FindFourLines256MiB(benchmark::State& state) {
    const auto& bytes = RomLike();
    const auto lines = DumpLines();
    for (auto _ : state) {
        LineFinder finder(lines, {});
        finder.Search(bytes, 0, 0, std::int64_t(bytes.size()));
        benchmark::DoNotOptimize(finder.Results().data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}
BENCHMARK(BM_FindFourLines256MiB)->Unit(benchmark::kMillisecond);

// The same on each kernel of find's first test this processor runs.
void FindOnKernel(benchmark::State& state, ScanKernel kernel) {
    const ScanKernel before = ActiveScanKernel();
    UseScanKernel(kernel);
    BM_FindFourLines256MiB(state);
    UseScanKernel(before);
}
const bool kFindKernelBenchmarks = [] {
    for (ScanKernel kernel : RunnableScanKernels()) {
        const std::string name = "BM_FindFourLines256MiBOn/" + std::string(ScanKernelName(kernel));
        benchmark::RegisterBenchmark(name.c_str(), FindOnKernel, kernel)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// The pass that tells how lines found nowhere stand, over the same bytes.
void BM_StandFourLines256MiB(benchmark::State& state) {
    const auto& bytes = RomLike();
    std::vector<std::vector<std::uint16_t>> lines;
    for (const FindPattern& p : DumpLines()) lines.push_back(p.words);
    for (auto _ : state) benchmark::DoNotOptimize(StandLines(bytes, lines, {}).data());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}
BENCHMARK(BM_StandFourLines256MiB)->Unit(benchmark::kMillisecond);

void BM_Memmem32Bytes256MiB_Baseline(benchmark::State& state) {
    const auto& bytes = RomLike();
    std::uint8_t needle[32];
    for (int i = 0; i < 32; ++i) needle[i] = std::uint8_t(0xA5 ^ (i * 7));  // holds 0xA5, so never found
    for (auto _ : state) benchmark::DoNotOptimize(memmem(bytes.data(), bytes.size(), needle, sizeof needle));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}
BENCHMARK(BM_Memmem32Bytes256MiB_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
