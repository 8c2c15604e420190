// The binary palette formats: raw Mega Drive words, Tile Layer Pro .tpl and
// Adobe .act.
#include <algorithm>

#include "core/formats/TplFormat.h"
#include "core/formats/FormatParts.h"
#include "core/words/ByteOrder.h"

namespace palette_formats {

namespace {

constexpr std::size_t TableColours = 256;  // a .tpl and an .act both hold 256 triples
constexpr std::size_t ActTableSize = 3 * TableColours;
constexpr std::size_t ActWithCountSize = ActTableSize + 4;
constexpr std::size_t LineColours = ColoursPerLine;

std::vector<RGB> Triples(std::span<const std::uint8_t> bytes) {
    std::vector<RGB> colours;
    colours.reserve(bytes.size() / 3);
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) colours.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return colours;
}

void PutTriples(std::span<std::uint8_t> out, std::span<const RGB> colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        out[3 * i] = colours[i].red;
        out[3 * i + 1] = colours[i].green;
        out[3 * i + 2] = colours[i].blue;
    }
}

// A table of 256 colours does not say how many are used. Unless a length is
// asked for, take every colour up to the last one that is not black, rounded
// up to whole lines of 16: a palette of whole lines comes back whole, even
// when its last colours are black.
std::size_t UsedColours(std::span<const RGB> table, const ReadOptions& options) {
    if (options.length) {
        if (*options.length < 1 || static_cast<std::size_t>(*options.length) > table.size())
            Fail("the length must be 1 to " + std::to_string(table.size()) + " for this file");
        return static_cast<std::size_t>(*options.length);
    }
    const auto lastColour = std::find_if(table.rbegin(), table.rend(), [](const RGB& c) { return c != RGB{}; });
    const std::size_t used = static_cast<std::size_t>(table.rend() - lastColour);
    return std::clamp((used + LineColours - 1) / LineColours * LineColours, LineColours, table.size());
}

void CheckTableFits(std::span<const std::uint16_t> words, std::string_view what) {
    if (words.size() > TableColours)
        Fail(std::string(what) + " holds at most 256 colours, the palette has " + std::to_string(words.size()));
}

}  // namespace

ReadResult ReadBin(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (options.address < 0 || options.address >= size)
        Fail("the address " + std::to_string(options.address) + " is outside the file's " + std::to_string(size) +
             " bytes");
    const std::int64_t wholeWords = (size - options.address) / 2;
    std::int64_t count = wholeWords;
    if (options.length) {
        if (*options.length < 1) Fail("the length must be 1 or more");
        if (*options.length > wholeWords)
            Fail(std::to_string(*options.length) + " words from the address run past the end of the file (" +
                 std::to_string(wholeWords) + " fit)");
        count = *options.length;
    }
    if (count == 0) Fail("no whole word from the address to the end of the file");
    ReadResult result;
    result.words.reserve(static_cast<std::size_t>(count));
    const std::uint8_t* at = bytes.data() + options.address;
    for (std::int64_t i = 0; i < count; ++i, at += 2) result.words.push_back(LoadWord(at, options.littleEndian));
    return result;
}

std::vector<std::uint8_t> WriteBin(std::span<const std::uint16_t> words) { return BytesFromWords(words, false); }

ReadResult ReadTpl(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 3, "TPL"))
        Fail("not a Tile Layer Pro palette: it does not start with \"TPL\"");
    if (bytes[3] != 0)
        Fail("Tile Layer Pro palette of type " + std::to_string(bytes[3]) + "; only type 0 (RGB triples) is read");
    if (bytes.size() != TplSize)
        Fail("a Tile Layer Pro palette of type 0 is 772 bytes, this one is " + std::to_string(bytes.size()));
    const std::vector<RGB> table = Triples(bytes.subspan(4));
    return WordsOf(std::span(table).first(UsedColours(table, options)), options.mode);
}

std::vector<std::uint8_t> WriteTpl(std::span<const std::uint16_t> words, int mode) {
    CheckTableFits(words, "a Tile Layer Pro palette");
    TplRecord tpl{};
    PutTplEntries(tpl, words, mode);
    return {tpl.begin(), tpl.end()};
}

ReadResult ReadAct(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    if (bytes.size() != ActTableSize && bytes.size() != ActWithCountSize)
        Fail("an Adobe colour table is 768 or 772 bytes, this one is " + std::to_string(bytes.size()));
    std::vector<RGB> table = Triples(bytes.first(ActTableSize));
    if (bytes.size() == ActWithCountSize) {
        // The trailer: the number of colours used, then the transparent
        // index (ignored), both big-endian.
        const std::size_t count = std::size_t{bytes[ActTableSize]} << 8 | bytes[ActTableSize + 1];
        if (count < 1 || count > TableColours)
            Fail("the colour count " + std::to_string(count) + " in the trailer is outside 1 to 256");
        table.resize(count);
        if (!options.length) return WordsOf(table, options.mode);
    }
    return WordsOf(std::span(table).first(UsedColours(table, options)), options.mode);
}

std::vector<std::uint8_t> WriteAct(std::span<const std::uint16_t> words, int mode) {
    CheckTableFits(words, "an Adobe colour table");
    // Always with the trailer, so the number of colours comes back exactly.
    std::vector<std::uint8_t> bytes(ActWithCountSize, 0);
    PutTriples(bytes, ColoursOf(words, mode));
    bytes[ActTableSize] = static_cast<std::uint8_t>(words.size() >> 8);
    bytes[ActTableSize + 1] = static_cast<std::uint8_t>(words.size());
    bytes[ActTableSize + 2] = 0xFF;  // no transparent colour
    bytes[ActTableSize + 3] = 0xFF;
    return bytes;
}

}  // namespace palette_formats
