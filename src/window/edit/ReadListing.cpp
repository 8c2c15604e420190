// "Update ASM Changes to Palette": the listing read back into the palette.
// With nothing loaded it first makes a buffer of its own, bound for
// "palette.bin" beside the program.
#include <string>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/listing/ListingReader.h"
#include "core/palette/PaletteLength.h"
#include "core/palette/WordEdits.h"

void TForm1::btnASMClick(QObject*) {
    std::vector<std::string> lines;
    for (const QString& line : memoASM->Lines()) lines.push_back(line.toStdString());
    if (State.FileName.isEmpty()) {
        State.FileData = FreshListingBuffer(ReadListing(lines, MaxPaletteLength));
        State.FileWords = State.PalLength = std::int32_t(State.FileData.size() / 2);
        State.SelFirst = State.SelLast = 0;
        State.FileName = ProgramFolder() + QStringLiteral("palette.bin");
    } else {
        WritePaletteWords(0, ReadListing(lines, std::max(State.PalLength, 0)));
    }
    if (State.PalLength > 0) {
        DrawPalette();
        DrawBrowser();
    }
}
