// The data browser: the buffer as 32 x 32 cells of 16 x 16 pixels.
#include <algorithm>

#include "app/Form1.h"
#include "app/Generic.h"
#include "app/IntegerText.h"
#include "colour/ColourWord.h"
#include "data/WordAccess.h"

// The grid is painted a row of cells at a time, straight into the canvas,
// and only the cells left empty are then cleared: the same pixels as clearing
// the grid and filling cell by cell, each written once. The brightness mode
// cannot change while the grid is drawn, so it is read once.
void TForm1::DrawBrowser() {
    const int mode = menuBrightness->currentIndex();
    const std::int32_t left = areaBrowser->x(), top = areaBrowser->y();
    const bool showInvalid = chkInvalid->isChecked();
    const CellPaint stripes{PixelOf(64, 64, 64), PixelOf(128, 128, 128)};
    const std::int64_t available = (2 * std::int64_t(State.FileWords) - State.BrowserTop) / 2;
    const std::int32_t cells = std::int32_t(std::clamp<std::int64_t>(available, 0, 1024));
    CellPaint paints[32];
    for (std::int32_t first = 0; first < cells; first += 32) {
        const std::int32_t count = std::min(32, cells - first);
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint16_t w = ReadWordAt(State.FileData.data(), State.BrowserTop + 2 * (first + k));
            if (!showInvalid && !IsColourWord(w)) {
                paints[k] = stripes;
            } else {
                const RGB c = DisplayRGB(w, mode);
                const std::uint32_t v = PixelOf(c.red, c.green, c.blue);
                paints[k] = {v, v};
            }
        }
        DrawCellRow(State.Canvas, left, top + 16 * (first / 32), 16, 16, paints, count);
    }
    if (cells < 1024) {
        const std::int32_t row = cells / 32, column = cells % 32;
        FillRect(240, 240, 240, left + 16 * column, top + 16 * row, 512 - 16 * column, 16);
        FillRect(240, 240, 240, left, top + 16 * (row + 1), 512, 512 - 16 * (row + 1));
    }
    imgMain->MarkChanged(areaBrowser->geometry());
    RepaintCanvas();
    lblBrowser->SetCaption(QStringLiteral("Top Left: $") + QString::fromStdString(HexText(State.BrowserTop)));
}

void TForm1::chkInvalidClick(QObject*) { DrawBrowser(); }

void TForm1::barBrowserChange(QObject*) {
    State.BrowserTop = barBrowser->value() * 64;
    DrawBrowser();
}

// Rows are taken toward minus infinity; columns past 31 run on into the
// following rows; the bound is the buffer's own length.
void TForm1::areaBrowserMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    QString text = QStringLiteral("Under Mouse: x");
    if (X >= 0) {
        const std::int64_t row = Y >= 0 ? Y / 16 : -((15 - std::int64_t(Y)) / 16);
        const std::int64_t address = State.BrowserTop + 64 * row + 2 * std::int64_t(X / 16);
        if (address >= 0 && address < std::int64_t(State.FileData.size()))
            text = QStringLiteral("Under Mouse: $") + QString::fromStdString(HexText(std::uint32_t(address)));
    }
    lblBrowserMouse->SetCaption(text);
}

void TForm1::areaBrowserOutMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    lblBrowserMouse->SetCaption(QStringLiteral("Under Mouse: x"));
}
