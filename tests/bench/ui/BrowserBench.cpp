// The browser redraw against a memset of the grid's pixels, and scrolling a
// 64 MiB buffer page by page.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "BenchForm.h"

namespace {

void BM_Memset512x512_Baseline(benchmark::State& st) {
    std::vector<std::uint8_t> grid(512 * 512 * 4);
    for (auto _ : st) {
        std::memset(grid.data(), 240, grid.size());
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset512x512_Baseline);

// The same bytes as 512 rows of the 1920-pixel-wide canvas: what the grid's
// place on the canvas costs before a single colour is computed.
void BM_MemsetGridRows_Reference(benchmark::State& st) {
    auto form = MakeBenchForm(false);
    const CanvasSurface& c = State.Canvas;
    for (auto _ : st) {
        std::uint8_t* row = c.CanvasBits + 32 * c.CanvasStride + 4 * 416;
        for (int y = 0; y < 512; ++y, row += c.CanvasStride) std::memset(row, 240, 512 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetGridRows_Reference);

// Not shown: the repaint request does nothing, so this is the drawing alone.
void DrawFullGrid(benchmark::State& st, std::uint16_t word) {
    auto form = MakeBenchForm(false);
    FillBuffer(*form, 4096, word);
    for (auto _ : st) {
        form->DrawBrowser();
        benchmark::ClobberMemory();
    }
}

void BM_DrawBrowserValid(benchmark::State& st) { DrawFullGrid(st, 0x0E42); }
BENCHMARK(BM_DrawBrowserValid);

void BM_DrawBrowserStriped(benchmark::State& st) { DrawFullGrid(st, 0x1000); }
BENCHMARK(BM_DrawBrowserStriped);

// Page steps through a 64 MiB buffer on a shown window: redraw, repaint and
// the label, as the scroll bar's change event does.
void BM_ScrollPage64MiB(benchmark::State& st) {
    auto form = MakeBenchForm(true);
    FillBuffer(*form, 32 * 1024 * 1024, 0x0E42);
    QScrollBar* bar = form->barBrowser;
    std::int64_t redraws = 0;
    for (auto _ : st) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QApplication::processEvents();
        ++redraws;
    }
    st.counters["redraws_per_s"] = benchmark::Counter(double(redraws), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollPage64MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
