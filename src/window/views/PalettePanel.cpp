// The palette panel: swatches with the selection frames, the level picker,
// the listing and the bit display.
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/colour/ColourWord.h"
#include "core/layout/Geometry.h"
#include "core/layout/HitTest.h"
#include "core/listing/ListingWriter.h"

// Only the canvas is painted here. The caller repaints afterwards, through RepaintCanvas,
// DrawPalette or DrawBrowser.
void TForm1::ClearPalette() {
    ClearArea(areaPal);
    ClearArea(areaRGB);
}

void TForm1::ResetPanelControls() {
    memoASM->clear();
    editBits->SetText(QString(WordBits, u'0'));
    editBits->setEnabled(false);
}

namespace {
// The seven coloured runs of the bit display, from bit 15 down.
struct BitRun {
    int length;
    QColor colour;
};
// The lengths must add up to WordBits, here 4+3+1+3+1+3+1 = 16, because DrawPalette steps down one
// bit per character. Blue thus covers bits 11 to 9, green 7 to 5 and red 3 to 1.
const BitRun BitRuns[] = {{4, Qt::black}, {3, QColor(0, 0, 255)}, {1, Qt::black}, {3, QColor(0, 128, 0)},
                          {1, Qt::black}, {3, QColor(255, 0, 0)}, {1, Qt::black}};
}  // namespace

// Needs PalLength of at least 1 and SelFirst inside the palette, since words[f] is read unchecked;
// callers test the length first.
void TForm1::DrawPalette() {
    const std::int32_t left = areaPal->x(), top = areaPal->y();
    auto swatchX = [&](std::int32_t i) { return left + SwatchWidth * (i % SwatchesPerRow); };
    auto swatchY = [&](std::int32_t i) { return top + SwatchHeight * (i / SwatchesPerRow); };
    const std::vector<std::uint16_t> words = PaletteWords(0, State.PalLength);
    for (std::int32_t i = 0; i < std::int32_t(words.size()); ++i)
        DrawColour(words[i], swatchX(i), swatchY(i), SwatchWidth, SwatchHeight);
    // Each end of the selection in two frames, the inner one pixel inside the outer.
    const std::int32_t f = State.SelFirst, l = State.SelLast;
    DrawFrame(0, 0, 0, swatchX(f), swatchY(f), SwatchWidth, SwatchHeight);
    DrawFrame(255, 255, 255, swatchX(f) + 1, swatchY(f) + 1, SwatchWidth - 2, SwatchHeight - 2);
    if (f != l) {
        DrawFrame(255, 0, 0, swatchX(l), swatchY(l), SwatchWidth, SwatchHeight);
        DrawFrame(255, 255, 0, swatchX(l) + 1, swatchY(l) + 1, SwatchWidth - 2, SwatchHeight - 2);
    }
    // Drawn before the repaint, so that one RepaintCanvas covers both the swatches and the level
    // picker.
    DrawRGB();
    RepaintCanvas();

    memoASM->setPlainText(QString::fromStdString(WriteListing(words)));
    memoASM->setFocus();
    // The range is a position in the new listing, so it is selected only after the text has been
    // replaced.
    memoASM->SelectRange(ListingSelStart(f, TMemo::LineBreakLength), 5);

    editBits->setEnabled(true);
    editBits->Clear();
    const std::uint16_t w = words[f];
    int bit = WordBits - 1;
    for (const BitRun& run : BitRuns) {
        QString text;
        for (int k = 0; k < run.length; ++k, --bit) text += GetBit(w, std::uint8_t(bit)) ? u'1' : u'0';
        editBits->AppendRun(text, run.colour);
    }
}

void TForm1::DrawRGB() {
    const std::int32_t left = areaRGB->x(), top = areaRGB->y();
    // Rows red, green, blue of the eight levels of "Real", whatever the mode.
    constexpr std::int32_t s = LevelSquare;
    for (int row = 0; row < 3; ++row) {
        for (int l = 0; l < LevelsPerChannel; ++l) {
            std::uint8_t rgb[3] = {0, 0, 0};
            // The eight levels sit at the even entries of the table: level 5 reads entry 10.
            rgb[row] = BrightTable[Real][2 * l];
            FillRect(rgb[0], rgb[1], rgb[2], left + s * l, top + s * row, s, s);
        }
    }
    const std::uint16_t w = GetColour(State.SelFirst);
    for (int channel = 0; channel < 3; ++channel) {
        const LevelFrame f = LevelFrameOf(w, channel);
        DrawFrames(f.red, f.green, f.blue, left + f.x, top + f.y, s, s, LevelFrameThickness);
    }
}

void TForm1::areaPalMouseDown(QObject*, TMouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
    if (State.PalLength < 1 || Button != TMouseButton::mbLeft) return;
    // A press that hits no swatch keeps SelFirst, yet still shrinks the selection to that one
    // colour.
    if (const auto index = SwatchUnder(X, Y, State.PalLength)) State.SelFirst = *index;
    State.SelLast = State.SelFirst;
    DrawPalette();
}

void TForm1::areaPalMouseUp(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int Y) {
    if (const auto index = SwatchUnder(X, Y, State.PalLength)) {
        State.SelLast = *index;
        // Keeps SelFirst at or below SelLast, which the edit commands rely on when they count the
        // selected words: a press on 9 released on 4 gives 4 to 9.
        if (*index < State.SelFirst) std::swap(State.SelFirst, State.SelLast);
    }
    if (State.PalLength >= 1) DrawPalette();
}

// The mode affects only how words are shown, so the buffer stays unchanged and redrawing is
// enough.
void TForm1::menuBrightnessChange(QObject*) {
    if (!State.FileName.isEmpty()) DrawBrowser();
    if (State.PalLength >= 1) DrawPalette();
}
