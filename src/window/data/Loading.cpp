// The data buffer's word access, loading a file and the byte-order toggle.
#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/files/FileIO.h"
#include "core/words/WordAccess.h"
#include "core/palette/WordEdits.h"
#include "core/layout/Geometry.h"

std::uint16_t TForm1::ReadWord(std::int32_t a) const { return ReadWordAt(State.FileData.data(), a); }

std::uint16_t TForm1::GetColour(std::int32_t i) const { return ReadWord(State.PalAddress + 2 * i); }

WordRange TForm1::SetColour(std::uint16_t w, std::int32_t i) { return WritePaletteWords(i, {&w, 1}); }

std::vector<std::uint16_t> TForm1::PaletteWords(std::int32_t first, std::int32_t count) const {
    return ReadWords(State.FileData, State.PalAddress + 2 * std::int64_t(first), count);
}

WordRange TForm1::WritePaletteWords(std::int32_t first, std::span<const std::uint16_t> words) {
    return WriteWords(State.FileData, State.PalAddress + 2 * std::int64_t(first), words);
}

void TForm1::SwapBytes() { SwapBytePairs(State.FileData.data(), State.FileWords); }

// A path that names no file leaves everything as it was. The new buffer is
// taken only once the whole file has been read, so a failed read changes
// nothing either.
bool TForm1::LoadFile(const QString& path) {
    const std::string p = NativePath(path);
    if (!FileExists(p)) return false;
    State.FileData = ReadWholeFile(p);
    return true;
}

void TForm1::btnLoadClick(QObject*) {
    if (!dlgOpen.Execute()) return;
    if (!LoadFile(dlgOpen.FileName)) return;
    State.FileName = dlgOpen.FileName;
    setWindowTitle(AppCaption + QStringLiteral(" - ") + State.FileName);
    State.FileWords = std::int32_t(State.FileData.size() >> 1);
    State.BrowserTop = State.PalAddress = State.PalLength = State.SelFirst = State.SelLast = 0;
    ResetPanelControls();
    ClearPalette();
    if (chkLittle->isChecked()) SwapBytes();
    DrawBrowser();
    const auto scroll = BrowserScrollMaximum(State.FileWords);
    barBrowser->setEnabled(scroll.has_value());
    if (scroll) {
        barBrowser->setMaximum(*scroll);
        barBrowser->setValue(0);
    }
}

// Each click exchanges the byte pairs once, keeping the buffer in step with the box.
void TForm1::chkLittleClick(QObject*) {
    if (State.FileName.isEmpty()) return;
    SwapBytes();
    DrawBrowser();
    if (State.PalLength > 0) DrawPalette();
}
