// The commands that change the selected colours. Each does nothing at all
// when its condition fails; each but "Copy" writes its words through
// WritePaletteWords and redraws the panel, then the browser.
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/colour/ColourWord.h"
#include "core/palette/Gradient.h"
#include "core/palette/WordEdits.h"
#include "core/layout/HitTest.h"

namespace {
void RedrawAfterEdit(TForm1& form) {
    form.DrawPalette();
    form.DrawBrowser();
}

// The selected colours, first to last.
std::vector<std::uint16_t> SelectedWords(const TForm1& form) {
    return form.PaletteWords(State.SelFirst, State.SelLast - State.SelFirst + 1);
}
}  // namespace

void TForm1::areaRGBMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int Y) {
    if (State.PalLength <= 0) return;
    const LevelPress press = LevelUnder(X, Y);
    SetColour(SetLevel(GetColour(State.SelFirst), press.channel, press.level), State.SelFirst);
    RedrawAfterEdit(*this);
}

// The dialog opens on the colour last confirmed in it, never on the palette's.
void TForm1::btnColourClick(QObject*) {
    if (!dlgColour.Execute()) return;
    if (State.PalLength <= 0) return;
    const QColor c = dlgColour.Color;
    const RGB picked{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
    SetColour(WordWithColour(GetColour(State.SelFirst), picked), State.SelFirst);
    RedrawAfterEdit(*this);
}

void TForm1::editBitsMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int) {
    if (State.FileName.isEmpty() || State.PalLength <= 0) return;
    std::uint16_t w = GetColour(State.SelFirst);
    // A press right of the sixteenth cell keeps the word but still redraws.
    if (const auto bit = BitUnder(X)) w = std::uint16_t(w ^ (1u << *bit));
    SetColour(w, State.SelFirst);
    RedrawAfterEdit(*this);
}

// The copy buffer keeps the words as the data buffer stores them.
void TForm1::btnCopyClick(QObject*) {
    if (State.PalLength <= 0) return;
    const std::vector<std::uint16_t> words = SelectedWords(*this);
    State.CopyData.resize(2 * words.size());
    WriteWords(State.CopyData, 0, words);
}

// The paste is cut at the end of the palette, never at the end of the file.
void TForm1::btnPasteClick(QObject*) {
    const std::int32_t copied = std::int32_t(State.CopyData.size() / 2);
    if (State.PalLength <= 0 || copied <= 0) return;
    const std::vector<std::uint16_t> words =
        ReadWords(State.CopyData, 0, PasteCount(copied, State.SelFirst, State.PalLength));
    WritePaletteWords(State.SelFirst, words);
    RedrawAfterEdit(*this);
}

// The end colours stay as they are; only the ones between them are written.
void TForm1::btnGradientClick(QObject*) {
    const std::int32_t d = State.SelLast - State.SelFirst;
    if (State.PalLength <= 0 || d < 2) return;
    std::vector<std::uint16_t> words = SelectedWords(*this);
    GradeWords(words);
    WritePaletteWords(State.SelFirst + 1, std::span(words).subspan(1, std::size_t(d) - 1));
    RedrawAfterEdit(*this);
}

namespace {
// "Swap" and "Reverse": the selection's words rearranged where they are.
void RearrangeSelection(TForm1& form, void (*rearrange)(std::span<std::uint16_t>)) {
    if (State.PalLength <= 0 || State.SelFirst == State.SelLast) return;
    std::vector<std::uint16_t> words = SelectedWords(form);
    rearrange(words);
    form.WritePaletteWords(State.SelFirst, words);
    RedrawAfterEdit(form);
}
}  // namespace

void TForm1::btnSwapClick(QObject*) { RearrangeSelection(*this, SwapEnds); }

void TForm1::btnReverseClick(QObject*) { RearrangeSelection(*this, ReverseWords); }
