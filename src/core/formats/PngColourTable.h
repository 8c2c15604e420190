#pragma once
// The colour table of an indexed PNG image, as paint programs keep a
// palette: each entry in order, entries made fully transparent at the end of
// the table left out (they pad a table, as the swatch strip's last one does).
#include <cstdint>
#include <span>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/formats/PaletteFile.h"

// Throws PaletteFileError for a file that is not a PNG image, an image that
// has no colour table (a true-colour or grey image), or a broken one.
std::vector<RGB> ReadPngColourTable(std::span<const std::uint8_t> bytes);

// The table's colours at the nearest Mega Drive levels under the brightness
// mode, with the count of colours that moved.
ReadResult ReadPngPalette(std::span<const std::uint8_t> bytes, int mode);
