// The data browser: the buffer as 32 x 32 cells of 16 x 16 pixels.
#include <algorithm>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/text/IntegerText.h"
#include "core/colour/ColourWord.h"
#include "core/words/WordAccess.h"
#include "core/layout/Geometry.h"
#include "core/layout/HitTest.h"

// The grid is painted a row of cells at a time, straight into the canvas,
// and only the cells left empty are then cleared: the same pixels as clearing
// the grid and filling cell by cell, each written once. The brightness mode
// cannot change while the grid is drawn, so it is read once.
void TForm1::DrawBrowser() {
    const int mode = menuBrightness->currentIndex();
    const std::int32_t left = areaBrowser->x(), top = areaBrowser->y();
    const bool showInvalid = chkInvalid->isChecked();
    const CellPaint stripes{PixelOf(StripeDark.red, StripeDark.green, StripeDark.blue),
                            PixelOf(StripeLight.red, StripeLight.green, StripeLight.blue)};
    const std::int64_t available = (2 * std::int64_t(State.FileWords) - State.BrowserTop) / 2;
    const std::int32_t cells = std::int32_t(std::clamp<std::int64_t>(available, 0, CellsPerPage));
    CellPaint paints[CellsPerRow];
    for (std::int32_t first = 0; first < cells; first += CellsPerRow) {
        const std::int32_t count = std::min(CellsPerRow, cells - first);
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
        DrawCellRow(State.Canvas, left, top + CellSize * (first / CellsPerRow), CellSize, CellSize, paints, count);
    }
    if (cells < CellsPerPage) {
        const std::int32_t row = cells / CellsPerRow, column = cells % CellsPerRow;
        ClearRect(left + CellSize * column, top + CellSize * row, GridSize - CellSize * column, CellSize);
        ClearRect(left, top + CellSize * (row + 1), GridSize, GridSize - CellSize * (row + 1));
    }
    imgMain->MarkChanged(areaBrowser->geometry());
    RepaintCanvas();
    lblBrowser->SetCaption(QStringLiteral("Top Left: ") + QString::fromStdString(AddressText(State.BrowserTop)));
}

void TForm1::chkInvalidClick(QObject*) { DrawBrowser(); }

void TForm1::barBrowserChange(QObject*) {
    State.BrowserTop = barBrowser->value() * RowBytes;
    DrawBrowser();
}

void TForm1::areaBrowserMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    const auto address = BrowserHoverAddress(State.BrowserTop, X, Y, State.FileData.size());
    lblBrowserMouse->SetCaption(address
                                    ? QStringLiteral("Under Mouse: ") + QString::fromStdString(AddressText(*address))
                                    : QStringLiteral("Under Mouse: x"));
}

void TForm1::areaBrowserOutMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    lblBrowserMouse->SetCaption(QStringLiteral("Under Mouse: x"));
}
