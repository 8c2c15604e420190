// The palette panel's redraw of 64 colours on a shown window, whole and in
// its two halves: the canvas half (swatches, frames, level picker, repaint)
// and the text controls (listing with its selection, bit display). The text
// share is TextControls64 / DrawPalette64. Then a browser click taking an
// "Auto" palette of 64 words, from the mouse event given to the window to
// the repainted panel. Every iteration ends with the pending paints done, so
// the text controls' painting is counted too. Baseline: filling the panel's
// two areas, the least pixel work a redraw does.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <vector>

#include "BenchForm.h"
#include "core/listing/ListingWriter.h"

namespace {

// A shown window over 4096 loaded words, the first 64 all different, with a
// 64-colour palette at 0 and the range 17 to 40 selected.
std::unique_ptr<TForm1> PaletteForm() {
    auto form = MakeBenchForm(true);
    FillBuffer(*form, 4096, 0x0E42);
    for (int i = 0; i < 64; ++i) form->SetColour(std::uint16_t((i & 7) << 1 | (i >> 3) << 5 | (7 - (i & 7)) << 9), i);
    State.PalAddress = 0;
    State.PalLength = 64;
    State.SelFirst = 17;
    State.SelLast = 40;
    form->DrawPalette();
    QApplication::processEvents();
    return form;
}

void BM_FillPanelAreas_Baseline(benchmark::State& st) {
    auto form = PaletteForm();
    for (auto _ : st) {
        form->ClearPalette();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillPanelAreas_Baseline)->Unit(benchmark::kMicrosecond);

void BM_DrawPalette64(benchmark::State& st) {
    auto form = PaletteForm();
    for (auto _ : st) {
        form->DrawPalette();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DrawPalette64)->Unit(benchmark::kMicrosecond);

// The first half of the redraw: what goes onto the canvas, and its repaint.
void BM_SwatchesAndPicker64(benchmark::State& st) {
    auto form = PaletteForm();
    for (auto _ : st) {
        for (int i = 0; i < 64; ++i)
            form->DrawColour(form->GetColour(i), 8 + 25 * (i % 16), 136 + 40 * (i / 16), 25, 40);
        form->DrawFrame(0, 0, 0, 8 + 25, 136 + 40, 25, 40);
        form->DrawFrame(255, 255, 255, 9 + 25, 137 + 40, 23, 38);
        form->DrawFrame(255, 0, 0, 8 + 25 * 8, 136 + 80, 25, 40);
        form->DrawFrame(255, 255, 0, 9 + 25 * 8, 137 + 80, 23, 38);
        form->DrawRGB();
        form->RepaintCanvas();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwatchesAndPicker64)->Unit(benchmark::kMicrosecond);

// The second half: listing text, focus and selection, and the coloured bits.
void BM_TextControls64(benchmark::State& st) {
    auto form = PaletteForm();
    std::vector<std::uint16_t> words(64);
    const QColor runColours[] = {Qt::black, QColor(0, 0, 255), Qt::black, QColor(0, 128, 0),
                                 Qt::black, QColor(255, 0, 0), Qt::black};
    const int runLengths[] = {4, 3, 1, 3, 1, 3, 1};
    for (auto _ : st) {
        for (int i = 0; i < 64; ++i) words[i] = form->GetColour(i);
        form->memoASM->setPlainText(QString::fromStdString(WriteListing(words)));
        form->memoASM->setFocus();
        form->memoASM->SelectRange(ListingSelStart(17, TMemo::LineBreakLength), 5);
        form->editBits->setEnabled(true);
        form->editBits->Clear();
        int bit = 15;
        for (int r = 0; r < 7; ++r) {
            QString text;
            for (int k = 0; k < runLengths[r]; ++k, --bit) text += (words[17] >> bit) & 1 ? u'1' : u'0';
            form->editBits->AppendRun(text, runColours[r]);
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TextControls64)->Unit(benchmark::kMicrosecond);

// A press and release on browser cells through the window; the two cells
// alternate so that each click takes a palette at a new address. Every
// word is valid, so "Auto" counts the full 64.
void BM_BrowserClickAuto64(benchmark::State& st) {
    auto form = MakeBenchForm(true);
    FillBuffer(*form, 4096, 0x0E42);
    form->DrawBrowser();
    QWindow* window = form->windowHandle();
    const QPoint cells[] = {form->areaBrowser->mapTo(form.get(), QPoint(8, 8)),
                            form->areaBrowser->mapTo(form.get(), QPoint(24, 8))};
    int k = 0;
    for (auto _ : st) {
        const QPoint at = cells[k++ & 1];
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    if (State.PalLength != 64) st.SkipWithError("the click took no 64-colour palette");
}
BENCHMARK(BM_BrowserClickAuto64)->Unit(benchmark::kMicrosecond);

}  // namespace
