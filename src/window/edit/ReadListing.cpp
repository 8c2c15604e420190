// "Update ASM Changes to Palette": the listing read back into the palette.
// With nothing loaded it first makes a buffer of its own, bound for
// "palette.bin" beside the program.
#include <string>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/listing/ListingReader.h"
#include "core/palette/PaletteLength.h"

void TForm1::btnASMClick(QObject*) {
    const bool fresh = State.FileName.isEmpty();
    if (fresh) {
        State.FileData.assign(2 * MaxPaletteLength, 0);
        State.FileWords = State.PalLength = MaxPaletteLength;
        State.SelFirst = State.SelLast = 0;
        State.FileName = ProgramFolder() + QStringLiteral("palette.bin");
    }
    std::vector<std::string> lines;
    for (const QString& line : memoASM->Lines()) lines.push_back(line.toStdString());
    const std::vector<std::uint16_t> words = ReadListing(lines, std::max(State.PalLength, 0));
    WritePaletteWords(0, words);
    const std::int32_t count = std::int32_t(words.size());
    if (fresh && count > 0) {
        State.FileData.resize(size_t(2 * count));
        State.FileWords = State.PalLength = count;
    }
    if (State.PalLength > 0) {
        DrawPalette();
        DrawBrowser();
    }
}
