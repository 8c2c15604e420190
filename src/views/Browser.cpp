// The data browser: the buffer as 32 x 32 cells of 16 x 16 pixels.
#include "app/Form1.h"
#include "app/Generic.h"
#include "app/IntegerText.h"
#include "colour/ColourWord.h"

void TForm1::DrawBrowser() {
    ClearBrowser();
    const std::int32_t left = areaBrowser->x(), top = areaBrowser->y();
    const bool showInvalid = chkInvalid->isChecked();
    const std::int64_t end = 2 * std::int64_t(State.FileWords);
    for (std::int32_t i = 0; i < 1024 && State.BrowserTop + 2 * std::int64_t(i) < end; ++i) {
        const std::uint16_t w = ReadWord(State.BrowserTop + 2 * i);
        const std::int32_t x = left + 16 * (i % 32), y = top + 16 * (i / 32);
        if (!showInvalid && !IsColourWord(w))
            DrawInvalid(x, y, 16, 16);
        else
            DrawColour(w, x, y, 16, 16);
    }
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
