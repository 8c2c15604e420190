/*
 * Routes palette bytes to the reader or writer of their format, and holds the text and colour
 * helpers those readers and writers share. Names, extensions and abilities come from the
 * PaletteFormats table, while the two switches pick the code that does the work. A read first
 * checks the size, then whether an address or label suits the format, and only then parses. GIMP,
 * JASC and hex colours are cut to the length asked for before WordsOf turns them into colour
 * words, so its count of moved colours covers only those kept. Refusals here go through Fail,
 * which throws PaletteFileError.
 */
#include "core/formats/PaletteFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/colour/NearestLevel.h"
#include "core/formats/FormatParts.h"

namespace {

using namespace palette_formats;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because std::tolower is undefined for a negative value,
    // which a plain char above 0x7F can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The first `length` colours of what a format read, when a length was asked for.
template <typename T>
std::vector<T> Cut(std::vector<T> items, const ReadOptions& options) {
    if (!options.length) return items;
    // Checked before the cast to size_t below: a length of -1 would turn into a huge number and be
    // reported as a file too short.
    if (*options.length < 1) Fail("the length must be 1 or more");
    if (static_cast<std::size_t>(*options.length) > items.size())
        Fail("asked for " + std::to_string(*options.length) + " colours, the file holds " +
             std::to_string(items.size()));
    // Only ever shrinks, as a length beyond the items has been refused above.
    items.resize(static_cast<std::size_t>(*options.length));
    return items;
}

// Whether a blank-separated list holds a word.
bool ListHolds(std::string_view list, std::string_view word) {
    // Compares whole words, so "as" does not match in "asm s inc". An empty list, as Gas has,
    // holds nothing, not even an empty word.
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        if (list.substr(0, blank) == word) return true;
        if (blank == std::string_view::npos) break;
        list.remove_prefix(blank + 1);
    }
    return false;
}

}  // namespace

std::optional<PaletteFormat> FormatFromName(std::string_view name) {
    const std::string lower = Lower(name);
    // The first matching row wins, so a name or extension must not stand in two rows. "s" gives
    // Listing; Gas has no extensions and is reached only by its name.
    for (const PaletteFormatInfo& info : PaletteFormats)
        if (info.name == lower || ListHolds(info.extensions, lower)) return info.format;
    return std::nullopt;
}

std::optional<PaletteFormat> FormatFromPath(std::string_view path) {
    // The directory is cut off first, so that a dot in it is not taken for the file's:
    // "dumps.md/game" has no extension.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last dot counts: "title.old.pal" gives "pal". A path ending in a dot gives an empty
    // name, which matches no format.
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;  // no extension, or a hidden file's name
    return FormatFromName(base.substr(dot + 1));
}

// The reference points into the constant table, so callers may keep it. A format without a row
// there ends in an exception, which CanRead, CanWrite and FormatName pass on.
const PaletteFormatInfo& FormatInfo(PaletteFormat format) {
    for (const PaletteFormatInfo& info : PaletteFormats)
        if (info.format == format) return info;
    Fail("unknown format");
}

bool CanRead(PaletteFormat format) { return FormatInfo(format).readable; }
bool CanWrite(PaletteFormat format) { return FormatInfo(format).writable; }
std::string_view FormatName(PaletteFormat format) { return FormatInfo(format).name; }

bool HoldsRawWords(PaletteFormat format) {
    return format == PaletteFormat::Bin || format == PaletteFormat::Rom || format == PaletteFormat::Smd;
}

SpareBitCount CountSpareBits(std::span<const std::uint16_t> words) {
    SpareBitCount spare;
    // The count is raised only for a word with spare bits, and its old value of 0 marks the first.
    // If words 1 and 2 of three have them, count is 2 and first is 1. With a count of 0, first
    // stays 0 and means nothing.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!IsColourWord(words[i]) && spare.count++ == 0) spare.first = i;
    return spare;
}

std::vector<std::string> FormatNames(bool readable) {
    std::vector<std::string> names;
    for (const PaletteFormatInfo& info : PaletteFormats) {
        if (readable && !info.readable) continue;
        names.emplace_back(info.name);
        // Walks the extensions and skips the one equal to the name, which is already in the list.
        // The rom row gives rom, md, gen, 68k, sgd, with rom once.
        for (std::string_view rest = info.extensions; !rest.empty();) {
            const std::size_t blank = rest.find(' ');
            const std::string_view extension = rest.substr(0, blank);
            if (extension != info.name) names.emplace_back(extension);
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
    }
    return names;
}

std::int64_t MaxFileBytes(PaletteFormat format) {
    switch (format) {
    case PaletteFormat::Bin:
    case PaletteFormat::Rom:
    // No size exceeds this, so CheckFileBytes never refuses raw words.
    case PaletteFormat::Smd: return INT64_MAX;
    case PaletteFormat::Tpl:
    // 1024 bytes, enough for the 772 of a .tpl.
    case PaletteFormat::Act: return std::int64_t(1) << 10;
    default: return std::int64_t(4) << 20;
    }
}

void CheckFileBytes(PaletteFormat format, std::int64_t size) {
    // The unit follows from the limit: 4 << 20 shifted right by 20 is 4, told as "4 MiB"; 1024
    // shifted so is 0, which selects "1 KiB".
    if (const std::int64_t most = MaxFileBytes(format); size > most)
        Fail("larger than " + (most >> 20 ? std::to_string(most >> 20) + " MiB" : std::to_string(most >> 10) + " KiB") +
             "; that is no " + std::string(FormatName(format)) + " palette");
}

ReadResult ReadPaletteFile(std::span<const std::uint8_t> bytes, PaletteFormat format, const ReadOptions& options) {
    CheckFileBytes(format, std::int64_t(bytes.size()));
    // An option that the format cannot honour is refused, not ignored, so the caller never gets a
    // different palette from the one asked for. The label below is treated the same way.
    if (!HoldsRawWords(format) && options.address != 0)
        Fail("an address applies only to raw words; a " + std::string(FormatName(format)) + " file holds one palette");
    const bool source = format == PaletteFormat::Listing || format == PaletteFormat::Gas;
    if (!source && !options.label.empty())
        Fail("a label picks a palette out of assembler source only, not out of a " + std::string(FormatName(format)) +
             " file");
    switch (format) {
    case PaletteFormat::Bin:
    case PaletteFormat::Rom: return ReadBin(bytes, options);
    // The dump is turned into its ROM first, so address and length count in the ROM, not in the
    // .smd file.
    case PaletteFormat::Smd: return ReadBin(RomOfSmd(bytes), options);
    case PaletteFormat::Tpl: return ReadTpl(bytes, options);
    case PaletteFormat::Act: return ReadAct(bytes, options);
    case PaletteFormat::Listing:
    // Only the words are filled in; moved and largestMove keep their 0, since source files hold
    // colour words and nothing is rounded.
    case PaletteFormat::Gas: return {Cut(ReadAssembler(bytes, options.label), options)};
    case PaletteFormat::CArray: return {Cut(ReadCArray(bytes), options)};
    // Cut comes before WordsOf: with a length of 16, a colour moved at index 20 is not counted.
    case PaletteFormat::Gpl: return WordsOf(Cut(ReadGpl(bytes), options), options.mode);
    case PaletteFormat::JascPal: return WordsOf(Cut(ReadJascPal(bytes), options), options.mode);
    case PaletteFormat::Hex: return WordsOf(Cut(ReadHex(bytes), options), options.mode);
    case PaletteFormat::Png: break;
    }
    Fail("a " + std::string(FormatName(format)) + " file cannot be read, only written");
}

std::vector<std::uint8_t> WritePaletteFile(std::span<const std::uint16_t> words, PaletteFormat format,
                                           const WriteOptions& options) {
    if (words.empty()) Fail("the palette is empty");
    const int mode = options.mode;
    // A text palette is written only if it reads back whole.
    const bool text = format == PaletteFormat::Listing || format == PaletteFormat::Gas ||
                      format == PaletteFormat::CArray || format == PaletteFormat::Gpl;
    // WriteJascPal checks its own lower limit of 256 colours, so JascPal is not among these.
    if (text && words.size() > MaxTextColours)
        Fail("the " + std::string(FormatName(format)) + " format holds at most " + std::to_string(MaxTextColours) +
             " colours as read back, the palette has " + std::to_string(words.size()));
    switch (format) {
    case PaletteFormat::Bin: return WriteBin(words);
    case PaletteFormat::Tpl: return WriteTpl(words, mode);
    case PaletteFormat::Act: return WriteAct(words, mode);
    case PaletteFormat::Listing: return WriteListingFile(words, options.name);
    case PaletteFormat::Gas: return WriteGas(words, options.name);
    // A C array cannot go without a name, so an empty one becomes "palette"; the assembler writers
    // above get the empty name as it is.
    case PaletteFormat::CArray: return WriteCArray(words, options.name.empty() ? "palette" : options.name);
    case PaletteFormat::Gpl: return WriteGpl(words, mode);
    case PaletteFormat::JascPal: return WriteJascPal(words, mode);
    case PaletteFormat::Hex: return WriteHex(words, mode);
    case PaletteFormat::Png: return WritePngStrip(words, mode);
    case PaletteFormat::Rom:
    case PaletteFormat::Smd: break;
    }
    Fail("a " + std::string(FormatName(format)) + " file is read, not written");
}

// Leaves the name empty, so a C array written this way is called "palette".
std::vector<std::uint8_t> WritePaletteFile(std::span<const std::uint16_t> words, PaletteFormat format, int mode) {
    WriteOptions options;
    options.mode = mode;
    return WritePaletteFile(words, format, options);
}

namespace palette_formats {

// Never returns, and callers rely on it: functions with a result end in it without a return
// statement.
void Fail(const std::string& reason) { throw PaletteFileError(reason); }

void AddTextColour(std::vector<RGB>& colours, const RGB& colour) {
    // Equality is enough as long as colours are added one at a time through here. The test comes
    // before the push, so exactly MaxTextColours colours still pass.
    if (colours.size() == MaxTextColours)
        Fail("more than " + std::to_string(MaxTextColours) + " colours; that is no palette");
    colours.push_back(colour);
}

// Result i belongs to word i; WriteGpl indexes both side by side.
std::vector<RGB> ColoursOf(std::span<const std::uint16_t> words, int mode) {
    std::vector<RGB> colours;
    colours.reserve(words.size());
    for (std::uint16_t word : words) colours.push_back(DisplayRGB(word, mode));
    return colours;
}

ReadResult WordsOf(std::span<const RGB> colours, int mode) {
    ReadResult result;
    result.words.reserve(colours.size());
    // Order and number are kept, repeated colours included. Largest moves of 0, 5 and 17 for three
    // colours give moved 2 and largestMove 17.
    for (const RGB& colour : colours) {
        const NearestColour nearest = NearestColourWord(colour, mode);
        result.words.push_back(nearest.word);
        if (nearest.largestMove > 0) ++result.moved;
        result.largestMove = std::max(result.largestMove, nearest.largestMove);
    }
    return result;
}

// The lines are views into bytes and copy nothing, so the bytes must outlive them. Blank lines are
// kept, so that index + 1 is the line number told in messages.
std::vector<std::string_view> TextLines(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A UTF-8 byte order mark would otherwise stick to the first line and make a comparison with
    // "GIMP Palette" fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // "a\r\nb\n" gives "a" and "b": the final line end starts no further, empty line.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (lines.size() == MaxTextLines)
            Fail("more than " + std::to_string(MaxTextLines) + " lines; that is no palette");
        lines.push_back(line);
        // The last line has no line end. Without this break, npos + 1 would wrap to 0, remove
        // nothing and take the same line again until the line limit fails.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view Trimmed(std::string_view text) {
    // A fixed set rather than std::isspace, so the result does not depend on the locale and takes
    // any char value.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t Longest = 24;
    std::string quote = "\"";
    for (std::size_t i = 0; i < text.size() && i < Longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Control characters and bytes outside ASCII become '?', which keeps the message on one
        // line; a two-byte UTF-8 letter shows as two of them.
        quote += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    // A text of 30 characters shows its first 24 and the dots; one of exactly 24 is shown whole,
    // without dots.
    if (text.size() > Longest) quote += "...";
    return quote + "\"";
}

}  // namespace palette_formats
