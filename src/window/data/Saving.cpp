// Saving the buffer and exporting the palette. Every write replaces its
// target only once the new content is complete, or keeps a copy of the old
// content while it writes in place, so a failure loses nothing.
#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/files/FileIO.h"
#include "core/formats/TplFormat.h"

// The buffer goes out in the file's own byte order; its own order is put
// back afterwards, failure or not.
void TForm1::SaveFile(const QString& path, bool loadedFile) {
    const bool little = chkLittle->isChecked();
    if (little) SwapBytes();
    try {
        const auto write = loadedFile ? WriteLoadedFile : WriteWholeFile;
        write(NativePath(path), State.FileData.data(), State.FileData.size());
    } catch (...) {
        if (little) SwapBytes();
        throw;
    }
    if (little) SwapBytes();
}

void TForm1::btnSaveClick(QObject*) {
    if (State.FileName.isEmpty()) return;
    SaveFile(State.FileName, true);
}

void TForm1::btnSaveAsClick(QObject*) {
    if (State.FileData.empty()) return;
    if (!dlgSave.Execute()) return;
    SaveFile(dlgSave.FileName);
}

// The palette's bytes as the buffer holds them: high byte first.
void TForm1::btnExBINClick(QObject*) {
    if (State.PalLength <= 0) return;
    if (!dlgSave.Execute()) return;
    WriteWholeFile(NativePath(dlgSave.FileName), State.FileData.data() + State.PalAddress, size_t(2 * State.PalLength));
}

// Entries past the palette keep what earlier exports of this run put there.
void TForm1::btnExTPLClick(QObject*) {
    if (State.PalLength <= 0) return;
    if (!dlgSaveTPL.Execute()) return;
    PutTplEntries(State.TplFile, PaletteWords(0, State.PalLength), menuBrightness->currentIndex());
    WriteWholeFile(NativePath(dlgSaveTPL.FileName), State.TplFile.data(), State.TplFile.size());
}
