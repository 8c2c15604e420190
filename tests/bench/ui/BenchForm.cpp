/*
 * Builds a window over freshly reset global state and puts generated words straight into it, so no
 * file is read.
 */
#include "BenchForm.h"

#include <QApplication>
#include <QTest>

#include "core/words/WordAccess.h"

std::unique_ptr<TForm1> MakeBenchForm(bool shown) {
    ResetEditorState();
    auto form = std::make_unique<TForm1>();
    if (shown) {
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    return form;
}

void FillBuffer(TForm1& form, std::int32_t words, std::uint16_t word) {
    State.FileData.resize(size_t(words) * 2);
    for (std::int32_t i = 0; i < words; ++i) WriteWordAt(State.FileData.data(), 2 * i, word);
    State.FileWords = words;
    State.FileName = QStringLiteral("bench.bin");
    // The bar counts rows of 32 words: 4096 words give 128 - 32 = 96.
    if (words > 1024) {
        form.barBrowser->setEnabled(true);
        form.barBrowser->setMaximum((words >> 5) - 32);
    }
}
