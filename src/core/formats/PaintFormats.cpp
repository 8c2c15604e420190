// The text palettes of paint programs: GIMP's .gpl and Paint Shop Pro's
// JASC-PAL .pal, both lists of decimal red, green and blue.
#include <charconv>

#include "core/text/IntegerText.h"
#include "core/formats/FormatParts.h"

namespace palette_formats {

namespace {

constexpr std::size_t JascMostColours = 256;

// The next blank-separated decimal number of a line, 0 to 255.
std::optional<std::uint8_t> Channel(std::string_view& line) {
    line = Trimmed(line);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc{} || value > 255) return std::nullopt;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    if (!line.empty() && line.front() != ' ' && line.front() != '\t') return std::nullopt;  // "12x" is no number
    return static_cast<std::uint8_t>(value);
}

// "red green blue", each 0 to 255, and what follows them on the line.
std::optional<RGB> Triple(std::string_view& line) {
    const auto red = Channel(line);
    const auto green = red ? Channel(line) : std::nullopt;
    const auto blue = green ? Channel(line) : std::nullopt;
    if (!blue) return std::nullopt;
    return RGB{*red, *green, *blue};
}

[[noreturn]] void BadLine(std::size_t index, std::string_view line, std::string_view expected) {
    Fail("line " + std::to_string(index + 1) + ", " + Quoted(line) + ", is not " + std::string(expected));
}

std::string TripleText(const RGB& c) {
    return std::to_string(c.red) + ' ' + std::to_string(c.green) + ' ' + std::to_string(c.blue);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<RGB> ReadGpl(std::span<const std::uint8_t> bytes) {
    const std::vector<std::string_view> lines = TextLines(bytes);
    if (lines.empty() || Trimmed(lines[0]) != "GIMP Palette")
        Fail("not a GIMP palette: the first line is not \"GIMP Palette\"");
    std::vector<RGB> colours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = Trimmed(lines[i]);
        // Header fields (Name:, Columns:), comments and blank lines carry no colour.
        if (line.empty() || line.starts_with('#') || line.starts_with("Name:") || line.starts_with("Columns:"))
            continue;
        const std::optional<RGB> colour = Triple(line);  // the rest of the line is the colour's name
        if (!colour) BadLine(i, lines[i], "\"red green blue\" with each 0 to 255");
        AddTextColour(colours, *colour);
    }
    if (colours.empty()) Fail("the GIMP palette holds no colours");
    return colours;
}

std::vector<std::uint8_t> WriteGpl(std::span<const std::uint16_t> words, int mode) {
    std::string text = "GIMP Palette\nName: Mega Drive palette\nColumns: 16\n#\n";
    const std::vector<RGB> colours = ColoursOf(words, mode);
    for (std::size_t i = 0; i < words.size(); ++i) text += TripleText(colours[i]) + "\t$" + HexText(words[i], 4) + '\n';
    return Bytes(text);
}

std::vector<RGB> ReadJascPal(std::span<const std::uint8_t> bytes) {
    const std::vector<std::string_view> lines = TextLines(bytes);
    if (lines.empty() || Trimmed(lines[0]) != "JASC-PAL") {
        if (bytes.size() >= 4 && std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) == "RIFF")
            Fail("a RIFF palette; only JASC-PAL text palettes are read as .pal");
        Fail("not a JASC-PAL palette: the first line is not \"JASC-PAL\"");
    }
    if (lines.size() < 3) Fail("the JASC-PAL header ends before the number of colours");
    if (Trimmed(lines[1]) != "0100") BadLine(1, lines[1], "the version \"0100\"");
    const std::string_view countText = Trimmed(lines[2]);
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (error != std::errc{} || end != countText.data() + countText.size() || count < 1 || count > JascMostColours)
        BadLine(2, lines[2], "a number of colours from 1 to 256");
    std::vector<RGB> colours;
    for (std::size_t i = 3; i < lines.size() && colours.size() < count; ++i) {
        std::string_view line = lines[i];
        std::optional<RGB> colour = Triple(line);
        // Some programs add a fourth number, the alpha; it has no place in a colour word.
        if (colour && !Trimmed(line).empty() && !Channel(line)) colour.reset();
        if (!colour || !Trimmed(line).empty()) BadLine(i, lines[i], "\"red green blue\" with each 0 to 255");
        colours.push_back(*colour);
    }
    if (colours.size() < count)
        Fail("the header says " + std::to_string(count) + " colours, the file holds " + std::to_string(colours.size()));
    return colours;
}

std::vector<std::uint8_t> WriteJascPal(std::span<const std::uint16_t> words, int mode) {
    if (words.size() > JascMostColours)
        Fail("a JASC-PAL palette holds at most 256 colours, the palette has " + std::to_string(words.size()));
    // Paint Shop Pro is a Windows program: CR LF line ends.
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(words.size()) + "\r\n";
    for (const RGB& colour : ColoursOf(words, mode)) text += TripleText(colour) + "\r\n";
    return Bytes(text);
}

}  // namespace palette_formats
