// The palette panel: swatches with the selection frames, the level picker,
// the listing and the bit display.
#include <vector>

#include "app/Form1.h"
#include "app/Generic.h"
#include "colour/ColourWord.h"
#include "views/ListingWriter.h"

// Paints into the canvas only, so the caller has to call RepaintCanvas afterwards to show it. The
// areas' window positions serve as canvas positions because imgMain sits at 0, 0.
void TForm1::ClearPalette() {
    for (QWidget* area : {static_cast<QWidget*>(areaPal), static_cast<QWidget*>(areaRGB)})
        FillRect(240, 240, 240, area->x(), area->y(), area->width(), area->height());
}

namespace {
// The seven coloured runs of the bit display, from bit 15 down.
struct BitRun {
    int length;
    QColor colour;
};
// The lengths add up to 16, which DrawPalette relies on to end at bit 0. The coloured runs are
// bits 11 to 9, 7 to 5 and 3 to 1, the same fields that DrawRGB shifts out.
const BitRun BitRuns[] = {{4, Qt::black}, {3, QColor(0, 0, 255)}, {1, Qt::black}, {3, QColor(0, 128, 0)},
                          {1, Qt::black}, {3, QColor(255, 0, 0)}, {1, Qt::black}};
}  // namespace

// Needs PalLength of at least 1 and SelFirst inside the palette, since words[f] is read without a
// check; the mouse and brightness handlers test PalLength before calling.
void TForm1::DrawPalette() {
    const std::int32_t left = areaPal->x(), top = areaPal->y();
    // Sixteen swatches to a row: entry 18 is column 2 of row 1, so it lies at left + 50, top + 40.
    auto swatchX = [&](std::int32_t i) { return left + 25 * (i % 16); };
    auto swatchY = [&](std::int32_t i) { return top + 40 * (i / 16); };
    std::vector<std::uint16_t> words(State.PalLength);
    for (std::int32_t i = 0; i < State.PalLength; ++i) {
        words[i] = GetColour(i);
        DrawColour(words[i], swatchX(i), swatchY(i), 25, 40);
    }
    const std::int32_t f = State.SelFirst, l = State.SelLast;
    // The frames lie inside their swatches, so they must follow the loop that fills them.
    DrawFrame(0, 0, 0, swatchX(f), swatchY(f), 25, 40);
    DrawFrame(255, 255, 255, swatchX(f) + 1, swatchY(f) + 1, 23, 38);
    if (f != l) {
        DrawFrame(255, 0, 0, swatchX(l), swatchY(l), 25, 40);
        DrawFrame(255, 255, 0, swatchX(l) + 1, swatchY(l) + 1, 23, 38);
    }
    DrawRGB();
    RepaintCanvas();

    memoASM->setPlainText(QString::fromStdString(WriteListing(words)));
    // Every redraw moves the keyboard focus to the listing and selects the first chosen entry's
    // five characters there.
    memoASM->setFocus();
    memoASM->SelectRange(ListingSelStart(f, TMemo::LineBreakLength), 5);

    editBits->setEnabled(true);
    editBits->Clear();
    const std::uint16_t w = words[f];
    // Counts on across the runs, not afresh in each one.
    int bit = 15;
    for (const BitRun& run : BitRuns) {
        QString text;
        for (int k = 0; k < run.length; ++k, --bit) text += GetBit(w, std::uint8_t(bit)) ? u'1' : u'0';
        editBits->AppendRun(text, run.colour);
    }
}

void TForm1::DrawRGB() {
    const std::int32_t left = areaRGB->x(), top = areaRGB->y();
    // Rows red, green, blue of the eight levels of "Real", whatever the mode.
    for (int row = 0; row < 3; ++row) {
        for (int l = 0; l < 8; ++l) {
            std::uint8_t rgb[3] = {0, 0, 0};
            // A colour field has three bits, so level l takes the even table index 2 * l, from 0
            // to 14.
            rgb[row] = BrightTable[0][2 * l];
            FillRect(rgb[0], rgb[1], rgb[2], left + 30 * l, top + 30 * row, 30, 30);
        }
    }
    // Frames the level of each component in its row. For the word $0E42 red is 1, green 2 and blue
    // 7, so the frames start at left + 30, left + 60 and left + 210.
    const std::uint16_t w = GetColour(State.SelFirst);
    DrawFrames(255, 255, 0, left + 30 * ((w >> 1) & 7), top, 30, 30, 2);
    DrawFrames(255, 128, 0, left + 30 * ((w >> 5) & 7), top + 30, 30, 30, 2);
    DrawFrames(255, 255, 128, left + 30 * ((w >> 9) & 7), top + 60, 30, 30, 2);
}

namespace {
// The palette index under a position relative to areaPal, inside it or not;
// columns past 15 run on into the next row.
std::int64_t SwatchIndex(int X, int Y) { return std::int64_t(X / 25) + 16 * std::int64_t(Y / 40); }
}  // namespace

// A press outside the palette keeps SelFirst, but still shrinks the selection to that one entry.
void TForm1::areaPalMouseDown(QObject*, TMouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
    if (State.PalLength < 1 || Button != TMouseButton::mbLeft) return;
    const std::int64_t idx = SwatchIndex(X, Y);
    if (idx >= 0 && idx < State.PalLength) State.SelFirst = std::int32_t(idx);
    State.SelLast = State.SelFirst;
    DrawPalette();
}

void TForm1::areaPalMouseUp(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int Y) {
    const std::int64_t idx = SwatchIndex(X, Y);
    if (idx >= 0 && idx < State.PalLength) {
        State.SelLast = std::int32_t(idx);
        // Keeps SelFirst at or below SelLast: a drag from entry 5 back to 2 sets SelLast to 2, and
        // the swap makes it 2 to 5.
        if (idx < State.SelFirst) std::swap(State.SelFirst, State.SelLast);
    }
    if (State.PalLength >= 1) DrawPalette();
}

// Browser and palette are tested apart, since a file can be loaded while no palette is.
void TForm1::menuBrightnessChange(QObject*) {
    if (!State.FileName.isEmpty()) DrawBrowser();
    if (State.PalLength >= 1) DrawPalette();
}
