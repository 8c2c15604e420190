// C source holding the words themselves, every bit of each kept, valid colour or not.
#include <algorithm>
#include <charconv>

#include "core/text/IntegerText.h"
#include "core/formats/FormatParts.h"

namespace palette_formats {

namespace {

constexpr std::size_t CWordsPerLine = 8;

// The text with C comments and preprocessor lines blanked out, so that a
// number inside them is never read.
std::string WithoutComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // True while only blanks have been seen on the current line, so an indented "#" still starts a
    // preprocessor line but one after other text does not.
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0 || (lineStart && text[i] == '#')) {
            // The newline itself is left in place: the next round copies it and sets lineStart
            // again. On a last line without one, the minimum turns npos into the end of the text.
            i = std::min(text.find('\n', i), text.size());
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) Fail("a comment \"/*\" is never closed");
            i = end + 2;
            out += ' ';
            continue;
        }
        const char c = text[i++];
        if (c == '\n') lineStart = true;
        else if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
        out += c;
    }
    return out;
}

// What lies between the braces of the first initializer, or the whole text
// when there are none (a list of words meant to be #included inside braces).
std::string_view Initializer(std::string_view text) {
    // Only the first pair of braces counts, so a size in brackets before it and anything after it
    // are ignored. The result is a view into the text passed in, which must outlive it.
    const std::size_t open = text.find('{');
    if (open == std::string_view::npos) {
        if (text.find('}') != std::string_view::npos) Fail("a \"}\" without a \"{\" before it");
        return text;
    }
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) Fail("the \"{\" of the array is never closed");
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    if (inside.find('{') != std::string_view::npos) Fail("nested braces; only a flat array of words is read");
    return inside;
}

}  // namespace

// Suffixes come off the end first, then the prefix picks the base, and all that is left must be
// digits of that base: "0x10UL" gives 16, "$10" gives 16, "010" gives 8. A lone "0" stays decimal
// because the octal case needs a second character. A minus sign gives nothing, since from_chars
// takes none for an unsigned type.
std::optional<std::uint32_t> CNumber(std::string_view text) {
    while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.remove_suffix(1);
    int base = 10;
    if (text.starts_with('$')) base = 16, text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X")) base = 16, text.remove_prefix(2);
    else if (text.starts_with("0b") || text.starts_with("0B")) base = 2, text.remove_prefix(2);
    else if (text.size() > 1 && text.starts_with('0')) base = 8, text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is compared too: "12ab" would otherwise pass as 12. A value over 32 bits sets the error and
    // also gives nothing.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::uint16_t> ReadCArray(std::span<const std::uint8_t> bytes) {
    // Kept in a named string because rest and each entry are views into it for the whole loop.
    const std::string text = WithoutComments({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    std::string_view rest = Initializer(text);
    std::vector<std::uint16_t> words;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = Trimmed(rest.substr(0, comma));
        const bool last = comma == std::string_view::npos;
        // An empty entry is allowed only at the very end: "1,2," gives two words, while "1,,2"
        // fails after word 1... that is, with one word already stored.
        if (entry.empty()) {
            if (last) break;  // after a trailing comma, or an empty list
            Fail("an empty entry after word " + std::to_string(words.size()));
        }
        const std::optional<std::uint32_t> value = CNumber(entry);
        if (!value) Fail("entry " + std::to_string(words.size()) + ", " + Quoted(entry) + ", is not a number");
        if (*value > 0xFFFF) Fail("entry " + std::to_string(words.size()) + ", " + Quoted(entry) + ", exceeds 16 bits");
        // Tested before the word is stored, so a list of exactly MaxTextColours words is still
        // accepted.
        if (words.size() == MaxTextColours)
            Fail("more than " + std::to_string(MaxTextColours) + " words; that is no palette");
        words.push_back(static_cast<std::uint16_t>(*value));
        if (last) break;
        rest.remove_prefix(comma + 1);
    }
    if (words.empty()) Fail("no words in the array");
    return words;
}

// The name goes into the source as it is, hence the check before any text is built. The output can
// be read back by ReadCArray, which blanks the leading comment and accepts the comma after the
// last word.
std::vector<std::uint8_t> WriteCArray(std::span<const std::uint16_t> words, const std::string& name) {
    CheckIdentifier(name);
    std::string text = "/* Mega Drive colour words, 0000BBB0GGG0RRR0 */\n";
    // static: a header included by several files defines no symbol twice.
    text += "static const unsigned short " + name + "[" + std::to_string(words.size()) + "] = {\n";
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += i % CWordsPerLine == 0 ? "    " : " ";
        text += "0x" + HexText(words[i], 4) + ",";
        // A line ends after its eighth word or after the last word of all, with one newline even
        // when both hold: 10 words make lines of 8 and 2.
        if (i % CWordsPerLine == CWordsPerLine - 1 || i + 1 == words.size()) text += '\n';
    }
    text += "};\n";
    return {text.begin(), text.end()};
}

}  // namespace palette_formats
