// find on input made to be slow, against an ordinary dump over the same bytes
// in the same run (goal: at most 2 x): many lines of mostly $0000 against
// zeros, identical or not, and four such lines against 64 MiB of zeros.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/search/FindAnswer.h"

namespace {

using Words = std::vector<std::uint16_t>;

const std::vector<std::uint8_t>& Zeros(std::size_t size) {
    static std::vector<std::uint8_t> small(std::size_t(1) << 20, 0), large(std::size_t(64) << 20, 0);
    return size == small.size() ? small : large;
}

// Four lines of colours as a game shows them.
Words Ordinary() {
    Words words;
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < 16; ++i)
            words.push_back(std::uint16_t((0x0246 * (l + 1) + 0x0A4E * i + 0x62 * i * i) & 0x0EEE));
    return words;
}

// Lines of fifteen $0000 and one colour: the same colour at the end, or a
// colour of its own at a place of its own.
Words MostlyZero(int lines, bool distinct) {
    Words words;
    for (int l = 0; l < lines; ++l)
        for (int i = 0; i < 16; ++i)
            words.push_back(!distinct ? (i == 15 ? 0x0EEE : 0)
                                      : (i == l % 16 ? std::uint16_t((0x0222 + 2 * l) & 0x0EEE) : 0));
    return words;
}

void Find(benchmark::State& state, const Words& dump, std::size_t size) {
    const auto& bytes = Zeros(size);
    const std::vector<CramReading> readings = {{"listing", dump, {}}};
    for (auto _ : state) {
        try {
            const FindAnswer answer = FindDumpIn(bytes, readings, {});
            benchmark::DoNotOptimize(answer.lines.data());
        } catch (const FindError&) {
            // Refused: too many lines. The refusal is what is timed.
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

constexpr std::size_t kMiB = std::size_t(1) << 20;

void BM_FindOrdinary1MiBZeros_Baseline(benchmark::State& s) { Find(s, Ordinary(), kMiB); }
void BM_FindIdentical4096Lines1MiBZeros(benchmark::State& s) { Find(s, MostlyZero(4096, false), kMiB); }
void BM_FindIdentical256Lines1MiBZeros(benchmark::State& s) { Find(s, MostlyZero(256, false), kMiB); }
void BM_FindDistinct256Lines1MiBZeros(benchmark::State& s) { Find(s, MostlyZero(256, true), kMiB); }
void BM_FindOrdinary64MiBZeros_Baseline(benchmark::State& s) { Find(s, Ordinary(), 64 * kMiB); }
void BM_FindMostlyZero4Lines64MiBZeros(benchmark::State& s) { Find(s, MostlyZero(4, true), 64 * kMiB); }
BENCHMARK(BM_FindOrdinary1MiBZeros_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindIdentical4096Lines1MiBZeros)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindIdentical256Lines1MiBZeros)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDistinct256Lines1MiBZeros)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindOrdinary64MiBZeros_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMostlyZero4Lines64MiBZeros)->Unit(benchmark::kMillisecond);

}  // namespace
