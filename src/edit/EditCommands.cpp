// The commands that change the selected colours. Each does nothing at all
// when its condition fails; each but "Copy" redraws the panel, then the browser.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/Form1.h"
#include "app/Generic.h"
#include "colour/ColourWord.h"
#include "edit/Gradient.h"

namespace {
void RedrawAfterEdit(TForm1& form) {
    form.DrawPalette();
    form.DrawBrowser();
}
}  // namespace

void TForm1::areaRGBMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int Y) {
    if (State.PalLength <= 0) return;
    const int row = Y / 30, level = X / 30;
    const int channel = row == 0 ? 0 : row == 1 ? 1 : 2;
    SetColour(SetLevel(GetColour(State.SelFirst), channel, level), State.SelFirst);
    RedrawAfterEdit(*this);
}

// The dialog opens on the colour last confirmed in it, never on the palette's.
void TForm1::btnColourClick(QObject*) {
    if (!dlgColour.Execute()) return;
    if (State.PalLength <= 0) return;
    const QColor c = dlgColour.Color;
    const std::uint16_t word = (GetColour(State.SelFirst) & InvalidBits) |
                               WordFromRGB(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
    SetColour(word, State.SelFirst);
    RedrawAfterEdit(*this);
}

void TForm1::editBitsMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int) {
    if (State.FileName.isEmpty() || State.PalLength <= 0) return;
    const int bit = 15 - X / 11;
    std::uint16_t w = GetColour(State.SelFirst);
    // A press right of the sixteenth cell keeps the word but still redraws.
    if (bit >= 0 && bit <= 15) w = std::uint16_t(w ^ (1u << bit));
    SetColour(w, State.SelFirst);
    RedrawAfterEdit(*this);
}

void TForm1::btnCopyClick(QObject*) {
    if (State.PalLength <= 0) return;
    const auto first = State.FileData.begin() + State.PalAddress + 2 * State.SelFirst;
    State.CopyData.assign(first, first + 2 * (State.SelLast - State.SelFirst + 1));
}

// The paste is cut at the end of the palette, never at the end of the file.
void TForm1::btnPasteClick(QObject*) {
    std::int32_t b = std::int32_t(State.CopyData.size());
    if (State.PalLength <= 0 || b <= 0) return;
    if (b / 2 + State.SelFirst > State.PalLength) b = 2 * (State.PalLength - State.SelFirst);
    std::memcpy(State.FileData.data() + State.PalAddress + 2 * State.SelFirst, State.CopyData.data(), size_t(b));
    RedrawAfterEdit(*this);
}

void TForm1::btnGradientClick(QObject*) {
    const std::int32_t d = State.SelLast - State.SelFirst;
    if (State.PalLength <= 0 || d < 2) return;
    std::vector<std::uint16_t> words(size_t(d) + 1);
    for (std::int32_t k = 0; k <= d; ++k) words[k] = GetColour(State.SelFirst + k);
    GradeWords(words);
    for (std::int32_t k = 1; k < d; ++k) SetColour(words[k], State.SelFirst + k);
    RedrawAfterEdit(*this);
}

void TForm1::btnSwapClick(QObject*) {
    if (State.PalLength <= 0 || State.SelFirst == State.SelLast) return;
    const std::uint16_t a = GetColour(State.SelFirst), b = GetColour(State.SelLast);
    SetColour(b, State.SelFirst);
    SetColour(a, State.SelLast);
    RedrawAfterEdit(*this);
}

void TForm1::btnReverseClick(QObject*) {
    if (State.PalLength <= 0 || State.SelFirst == State.SelLast) return;
    const std::int32_t m = (State.SelLast - State.SelFirst) / 2;
    for (std::int32_t k = 0; k <= m; ++k) {
        const std::uint16_t a = GetColour(State.SelFirst + k), b = GetColour(State.SelLast - k);
        SetColour(b, State.SelFirst + k);
        SetColour(a, State.SelLast - k);
    }
    RedrawAfterEdit(*this);
}
