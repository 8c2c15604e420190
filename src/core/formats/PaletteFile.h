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
    Rom,      // a ROM image under its usual names: raw words, read only
    Smd,      // an interleaved .smd dump: the ROM it holds, read only
    Tpl,      // Tile Layer Pro, 772 bytes
    Listing,  // "dc.w" assembler lines (.s, .asm, .inc); ".word" lines read too
    Gas,      // GNU assembler ".word 0x0EEE" lines
    CArray,   // C source: "0x0EEE," words (.h, .c)
    Gpl,      // GIMP palette
    JascPal,  // JASC-PAL (.pal)
    Act,      // Adobe colour table
    Hex,      // one RRGGBB a line
    Png,      // a strip of swatches; written only
};

// Every format: the name --from and --to take, the extensions that select it
// (each also taken as a name), what can be done with it, and whether it keeps
// every bit of a word. The one list the command line's help is made from.
struct PaletteFormatInfo {
    PaletteFormat format;
    std::string_view name;
    std::string_view extensions;  // blank-separated, without the dot
    bool readable;
    bool writable;
    bool keepsEveryBit;  // false: the spare bits of a word are lost (RGB formats)
    std::string_view description;
};
inline constexpr PaletteFormatInfo PaletteFormats[] = {
    {PaletteFormat::Bin, "bin", "bin", true, true, true, "raw Mega Drive words"},
    {PaletteFormat::Rom, "rom", "md gen rom 68k sgd", true, false, true, "ROM image, read as raw words"},
    {PaletteFormat::Smd, "smd", "smd", true, false, true, "interleaved .smd dump, read as the ROM it holds"},
    {PaletteFormat::Tpl, "tpl", "tpl", true, true, false, "Tile Layer Pro palette"},
    {PaletteFormat::Listing, "asm", "asm s inc", true, true, true, "assembler \"dc.w $0EEE\" lines"},
    {PaletteFormat::Gas, "gas", "", true, true, true, "GNU assembler \".word 0x0EEE\" lines"},
    {PaletteFormat::CArray, "c", "c h", true, true, true, "C array of words"},
    {PaletteFormat::Gpl, "gpl", "gpl", true, true, false, "GIMP palette"},
    {PaletteFormat::JascPal, "pal", "pal", true, true, false, "JASC-PAL palette"},
    {PaletteFormat::Act, "act", "act", true, true, false, "Adobe colour table"},
    {PaletteFormat::Hex, "hex", "hex", true, true, false, "one RRGGBB a line"},
    {PaletteFormat::Png, "png", "png", false, true, false, "PNG strip of swatches"},
};

// A format by its name or one of its extensions as typed on a command line,
// case-insensitive.
std::optional<PaletteFormat> FormatFromName(std::string_view name);
// A format by a path's extension.
std::optional<PaletteFormat> FormatFromPath(std::string_view path);
const PaletteFormatInfo& FormatInfo(PaletteFormat format);
bool CanRead(PaletteFormat format);
bool CanWrite(PaletteFormat format);
std::string_view FormatName(PaletteFormat format);
// Raw words at an address: a palette picked out with an address and a length.
bool HoldsRawWords(PaletteFormat format);
// Every name FormatFromName takes (a format's name, then its other
// extensions); with readable, only those of formats that can be read.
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

// An assembler file holding several labelled palettes, none of them asked
// for; labels lists them in the file's order.
struct AmbiguousPaletteError : PaletteFileError {
    AmbiguousPaletteError(const std::string& what, std::vector<std::string> labels)
        : PaletteFileError(what), labels(std::move(labels)) {}
    std::vector<std::string> labels;
};

// A listing, a C array or a GIMP palette holds at most 65536 colours.
struct ReadOptions {
    std::int64_t address = 0;            // raw words: where the palette starts; other formats refuse an address
    std::optional<std::int32_t> length;  // colours to take; raw words: from the address (default: every whole
                                         // word to the end); others: the first ones (default: all there are;
                                         // for a .tpl, or an .act without a count, every colour up to the
                                         // last one that is not black, in whole lines of 16)
    bool littleEndian = false;           // raw words: stored low byte first
    int mode = 0;                        // brightness mode for RGB formats
    std::string_view label;              // assembler source: the palette under this label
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

struct WriteOptions {
    int mode = 0;      // brightness mode for RGB formats
    std::string name;  // C: the array's name (default "palette"); assembler: a label before the words
};

// The file's bytes. Throws PaletteFileError for an empty palette, one the
// format cannot hold (a .tpl holds 256 colours, an .act 256, a text palette no
// more than it reads back), a format that is only read, or a name that is no
// identifier.
std::vector<std::uint8_t> WritePaletteFile(std::span<const std::uint16_t> words, PaletteFormat format,
                                           const WriteOptions& options);
std::vector<std::uint8_t> WritePaletteFile(std::span<const std::uint16_t> words, PaletteFormat format, int mode);

// How many words have spare bits set (bits a colour does not use), and the first of them.
struct SpareBitCount {
    std::size_t count = 0;
    std::size_t first = 0;
};
SpareBitCount CountSpareBits(std::span<const std::uint16_t> words);
