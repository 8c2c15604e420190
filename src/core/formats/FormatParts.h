#pragma once
// What the readers and writers of the single palette formats share: the
// functions each format family provides, the passage between colour words
// and 8-bit colours, and splitting text into lines.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/formats/PaletteFile.h"
#include "core/formats/SmdDump.h"

namespace palette_formats {

// The most colours a text palette may hold: far beyond any palette, and it
// keeps a large text file from turning into a large palette by mistake.
constexpr std::size_t MaxTextColours = 65536;
// The most lines a text palette may have: room for a comment and a blank line
// beside each of its colours, and a bound on what splitting the text costs.
constexpr std::size_t MaxTextLines = 4 * MaxTextColours;

[[noreturn]] void Fail(const std::string& reason);
// Adds a colour read from a text palette; one more than MaxTextColours fails.
void AddTextColour(std::vector<RGB>& colours, const RGB& colour);

// Colour words through the brightness mode, and back to the nearest levels
// with the count of colours that moved.
std::vector<RGB> ColoursOf(std::span<const std::uint16_t> words, int mode);
ReadResult WordsOf(std::span<const RGB> colours, int mode);

// The text of a file as lines: split at LF, a CR before it dropped, a
// UTF-8 byte-order mark at the start skipped. More than MaxTextLines fail.
std::vector<std::string_view> TextLines(std::span<const std::uint8_t> bytes);
std::string_view Trimmed(std::string_view text);
// A short, printable quote of text for an error message.
std::string Quoted(std::string_view text);

// Binary formats (RawFormats.cpp). `length` is the number of colours to
// take where the file does not say; none means the format's default.
ReadResult ReadBin(std::span<const std::uint8_t> bytes, const ReadOptions& options);
std::vector<std::uint8_t> WriteBin(std::span<const std::uint16_t> words);
ReadResult ReadTpl(std::span<const std::uint8_t> bytes, const ReadOptions& options);
std::vector<std::uint8_t> WriteTpl(std::span<const std::uint16_t> words, int mode);
ReadResult ReadAct(std::span<const std::uint8_t> bytes, const ReadOptions& options);
std::vector<std::uint8_t> WriteAct(std::span<const std::uint16_t> words, int mode);

// Assembler source (AssemblerFormats.cpp): the words under `label`, or of
// the one palette the file holds. A name, when given, labels the words written.
std::vector<std::uint16_t> ReadAssembler(std::span<const std::uint8_t> bytes, std::string_view label);
std::vector<std::uint8_t> WriteListingFile(std::span<const std::uint16_t> words, const std::string& name);
std::vector<std::uint8_t> WriteGas(std::span<const std::uint16_t> words, const std::string& name);
// Refuses a name that cannot be a label or a C identifier.
void CheckIdentifier(std::string_view name);

// C source (SourceFormats.cpp), and its numbers: hexadecimal after 0x or $,
// binary after 0b, octal after a leading 0, else decimal; u and l suffixes allowed.
std::vector<std::uint16_t> ReadCArray(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteCArray(std::span<const std::uint16_t> words, const std::string& name);
std::optional<std::uint32_t> CNumber(std::string_view text);

// Paint programs' text palettes (PaintFormats.cpp).
std::vector<RGB> ReadGpl(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteGpl(std::span<const std::uint16_t> words, int mode);
std::vector<RGB> ReadJascPal(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteJascPal(std::span<const std::uint16_t> words, int mode);

// One RRGGBB a line (HexFormat.cpp).
std::vector<RGB> ReadHex(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteHex(std::span<const std::uint16_t> words, int mode);

// A PNG image of swatches (PngStrip.cpp).
std::vector<std::uint8_t> WritePngStrip(std::span<const std::uint16_t> words, int mode);

}  // namespace palette_formats
