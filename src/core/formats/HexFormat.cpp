// .hex palettes as paint programs and palette sites export them: one colour
// a line as six hexadecimal digits, RRGGBB.
#include <charconv>

#include "core/formats/FormatParts.h"
#include "core/text/IntegerText.h"

namespace palette_formats {

namespace {

constexpr std::size_t HexDigits = 6;

std::optional<RGB> HexColour(std::string_view text) {
    // One leading # is allowed; the six digits are counted after it is gone.
    if (text.starts_with('#')) text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops quietly at the first character that is no digit, so the end is compared as
    // well: "12345G" parses five digits and is refused. The size test refuses short forms such as
    // "FFF".
    if (text.size() != HexDigits || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Each cast keeps the low eight bits: 0x74ACFF >> 8 is 0x74AC, which leaves green 0xAC.
    return RGB{std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

}  // namespace

std::vector<RGB> ReadHex(std::span<const std::uint8_t> bytes) {
    const std::vector<std::string_view> lines = TextLines(bytes);
    std::vector<RGB> colours;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trimmed(lines[i]);
        // Blank lines are skipped but still counted by i, so the line number in an error matches
        // the file.
        if (line.empty()) continue;
        const std::optional<RGB> colour = HexColour(line);
        if (!colour) Fail("line " + std::to_string(i + 1) + ", " + Quoted(lines[i]) + ", is not a colour RRGGBB");
        AddTextColour(colours, *colour);
    }
    // An empty file and one of blank lines both end here.
    if (colours.empty()) Fail("the file holds no colours");
    return colours;
}

std::vector<std::uint8_t> WriteHex(std::span<const std::uint16_t> words, int mode) {
    std::string text;
    for (const RGB& c : ColoursOf(words, mode)) {
        // Lower case, as the palette sites write it.
        std::string digits = HexText(std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue, 6);
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        for (char& d : digits) d = static_cast<char>(std::tolower(static_cast<unsigned char>(d)));
        text += digits + '\n';
    }
    return {text.begin(), text.end()};
}

}  // namespace palette_formats
