#pragma once
// The window with a palette open, for the edit commands and the listing
// reader: files of colour words, the palette chosen as a user would, and a
// snapshot of everything a command may touch.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "FormFixture.h"

using Words = std::vector<std::uint16_t>;

// The words high byte first, as a file holds them.
std::vector<std::uint8_t> BytesOf(const Words& words);

// Everything an edit command may change, and what the user sees of it.
struct Snapshot {
    std::vector<std::uint8_t> fileData, copyData, canvas;
    std::int32_t fileWords, palAddress, palLength, selFirst, selLast;
    QString fileName, caption, listing, bits;
    bool bitsEnabled;
};

// Names the first part that differs; success when all are the same.
::testing::AssertionResult SameSnapshot(const Snapshot& before, const Snapshot& after);

class EditTest : public FormTest {
protected:
    // Loads a file of fileWords and takes the palette of `length` words at
    // byte `address`, with the length chosen as "Other".
    void OpenPalette(const Words& fileWords, int length, int address = 0, const std::string& name = "pal.bin");
    void ChooseLength(int length);
    void TakePaletteAt(int address);
    // A press on swatch `first` and a release on swatch `last`.
    void SelectSwatches(int first, int last);
    // Types text into the listing field, replacing what it held.
    void TypeListing(const QString& text);

    Words Palette() const;   // the current palette's words
    Words AllWords() const;  // every word of the buffer from byte 0
    // The centre of entry i's swatch, relative to areaPal.
    static QPoint SwatchCentre(int i) { return {25 * (i % 16) + 12, 40 * (i / 16) + 20}; }
    RGB SwatchPixel(int i) const;
    // The browser cell of the word at byte offset a (browser at the top).
    RGB BrowserPixel(int a, int row = 8) const;
    Snapshot Take() const;
    // Paints one canvas pixel over each of a swatch and a browser cell, so
    // that a test sees whether a redraw came.
    void Scribble(int swatch, int browserAddress);
    bool SwatchScribbled(int swatch) const;
    bool BrowserScribbled(int browserAddress) const;
};
