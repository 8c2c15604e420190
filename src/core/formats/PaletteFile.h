#pragma once
// Palette files of other programs, read into and written from colour words.
// Formats that hold 8-bit red, green and blue go through a brightness mode:
// writing uses the mode's levels; reading takes the nearest level per channel
// under the same table and counts what moved.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class PaletteFormat {
    Bin,      // raw Mega Drive words, big-endian (little-endian on request)
    Tpl,      // Tile Layer Pro, 772 bytes
    Listing,  // "dc.w" assembler lines (.s, .asm, .inc)
    CArray,   // C source: "0x0EEE," words (.h, .c)
    Gpl,      // GIMP palette
    JascPal,  // JASC-PAL (.pal)
    Act,      // Adobe colour table
    Png,      // a strip of swatches; written only
};

// A format by its name as typed on a command line ("bin", "tpl", "asm", "s",
// "inc", "c", "h", "gpl", "pal", "act", "png"), case-insensitive.
std::optional<PaletteFormat> FormatFromName(std::string_view name);
// A format by a path's extension.
std::optional<PaletteFormat> FormatFromPath(std::string_view path);
bool CanRead(PaletteFormat format);
std::string_view FormatName(PaletteFormat format);
// Every name FormatFromName takes, in one table's order; with readable, only
// the names of formats that can be read.
std::vector<std::string> FormatNames(bool readable);

// The largest file of the format that is read: a palette file is read whole,
// so a larger one is refused before it is read. Text palettes hold at most
// 65,536 colours (as a listing, under half a megabyte) and may be 4 MiB;
// .tpl and .act files are under a kilobyte. Raw words (.bin) have no bound here.
std::int64_t MaxFileBytes(PaletteFormat format);
// Throws PaletteFileError for a file of size bytes larger than that, as
// ReadPaletteFile does, so that a caller can refuse it before reading it.
void CheckFileBytes(PaletteFormat format, std::int64_t size);

// A file that is not what its format says; the message says what is wrong.
struct PaletteFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A listing, a C array or a GIMP palette holds at most 65536 colours.
struct ReadOptions {
    std::int64_t address = 0;            // Bin: where the palette starts; other formats refuse an address
    std::optional<std::int32_t> length;  // colours to take; Bin: from the address (default: every whole
                                         // word to the end); others: the first ones (default: all there are;
                                         // for a .tpl, or an .act without a count, every colour up to the
                                         // last one that is not black, in whole lines of 16)
    bool littleEndian = false;           // Bin: words stored low byte first
    int mode = 0;                        // brightness mode for RGB formats
};

// The outcome of reading: the words, and for RGB formats how many colours had
// to move to the nearest Mega Drive level and the largest move in any channel.
struct ReadResult {
    std::vector<std::uint16_t> words;
    int moved = 0;
    int largestMove = 0;
};

// Throws PaletteFileError for a malformed file, a format that cannot be
// read, a file larger than MaxFileBytes, an address or length outside the
// data, or an empty palette.
ReadResult ReadPaletteFile(std::span<const std::uint8_t> bytes, PaletteFormat format, const ReadOptions& options);

// The file's bytes. Throws PaletteFileError for an empty palette or one
// the format cannot hold (a .tpl holds 256 colours, an .act 256, a text
// palette no more than it reads back).
std::vector<std::uint8_t> WritePaletteFile(std::span<const std::uint16_t> words, PaletteFormat format, int mode);
