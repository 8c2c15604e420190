// The colour-cycling preview on a shown window: the time one tick takes
// (six swatches drawn and repainted at once) against filling the preview
// area and repainting it, the least a tick can do; and the ticks per second
// actually drawn at a delay of 1 (16 ms, 62.5 a second asked for) over about
// two seconds of a running event loop. "ratio" there is drawn / asked for.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

#include "BenchForm.h"

namespace {

// A shown window with a 64-colour palette, all different, and the preview
// started at width 6 with the given delay text.
std::unique_ptr<TForm1> PreviewForm(const QString& delay) {
    auto form = MakeBenchForm(true);
    FillBuffer(*form, 4096, 0x0E42);
    for (int i = 0; i < 64; ++i) form->SetColour(std::uint16_t((i & 7) << 1 | (i >> 3) << 5 | (i % 5) << 9), i);
    State.PalAddress = 0;
    State.PalLength = 64;
    form->menuAnimation->setCurrentIndex(5);
    form->editAnimation->setText(delay);
    form->btnPlay->click();
    QApplication::processEvents();
    return form;
}

void BM_FillAnimationArea_Baseline(benchmark::State& st) {
    auto form = PreviewForm(QStringLiteral("0"));
    QWidget* area = form->areaAnimation;
    for (auto _ : st) {
        form->FillRect(240, 240, 240, area->x(), area->y(), area->width(), area->height());
        form->RepaintCanvas();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillAnimationArea_Baseline)->Unit(benchmark::kMicrosecond);

// Delay 0: the timer never ticks by itself, so each iteration is one tick.
void BM_AnimationTick64Width6(benchmark::State& st) {
    auto form = PreviewForm(QStringLiteral("0"));
    for (auto _ : st) {
        form->timerAnimationTimer(nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimationTick64Width6)->Unit(benchmark::kMicrosecond);

void BM_AnimationTicksPerSecondAtDelay1(benchmark::State& st) {
    auto form = PreviewForm(QStringLiteral("1"));
    std::int64_t ticks = 0;
    // Connected after the window's own handler, so it counts ticks drawn.
    QObject::connect(&form->timerAnimation.Qt(), &QTimer::timeout, form.get(), [&ticks] { ++ticks; });
    double seconds = 0;
    for (auto _ : st) {
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        const auto start = std::chrono::steady_clock::now();
        loop.exec();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perSecond = seconds > 0 ? double(ticks) / seconds : 0;
    st.counters["ticks_per_s"] = perSecond;
    st.counters["ratio"] = perSecond / (1000.0 / 16);
    form->btnPlay->click();
}
BENCHMARK(BM_AnimationTicksPerSecondAtDelay1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
