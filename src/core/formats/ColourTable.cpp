/*
 * Turns a run of colour words into text as aligned columns, JSON or CSV. WriteColourTable picks a
 * writer by style, and each writer walks the words once, giving word i the byte offset first + 2 *
 * i and taking its colour from RgbText. Nothing is kept between calls.
 */
#include "core/formats/ColourTable.h"

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/text/IntegerText.h"

namespace {

// Text already as wide as the column is returned whole, not cut. The comparison also keeps the
// unsigned subtraction from wrapping.
std::string PaddedLeft(std::string text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string PaddedRight(std::string text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string Table(std::span<const std::uint16_t> words, std::int64_t first, int mode) {
    // Offsets rise with the index, so the last one is measured, and the heading's six letters set
    // the least width. Sixteen words from 0x100 end at 0x100 + 30 = 0x11E.
    const std::size_t offsetWidth =
        std::max<std::size_t>(6, AddressText(std::uint64_t(first) + 2 * (words.size() - 1)).size());
    std::string text = "index  " + PaddedRight("offset", offsetWidth) + "  word   rgb\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        text += PaddedLeft(std::to_string(i), 5) + "  " +
                PaddedRight(AddressText(std::uint64_t(first) + 2 * i), offsetWidth) + "  " + ColourText(words[i]) +
                "  " + RgbText(words[i], mode) + '\n';
    return text;
}

std::string Json(std::span<const std::uint16_t> words, std::int64_t first, int mode) {
    std::string text = "[\n";
    // JSON allows no comma after the last element, so the last row gets only a line break. With no
    // words the result is still a valid empty array.
    for (std::size_t i = 0; i < words.size(); ++i)
        text += "  {\"index\": " + std::to_string(i) + ", \"offset\": " + std::to_string(first + 2 * std::int64_t(i)) +
                ", \"word\": \"" + ColourText(words[i]) + "\", \"rgb\": \"" + RgbText(words[i], mode) + "\"}" +
                (i + 1 < words.size() ? ",\n" : "\n");
    return text + "]\n";
}

std::string Csv(std::span<const std::uint16_t> words, std::int64_t first, int mode) {
    std::string text = "index,offset,word,rgb\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        text += std::to_string(i) + ',' + std::to_string(first + 2 * std::int64_t(i)) + ',' + ColourText(words[i]) +
                ',' + RgbText(words[i], mode) + '\n';
    return text;
}

}  // namespace

// The match is exact and case-sensitive: "JSON" gives nullopt, which the caller must handle.
std::optional<ColourTableStyle> ColourTableStyleFromName(std::string_view name) {
    if (name == "table") return ColourTableStyle::Table;
    if (name == "json") return ColourTableStyle::Json;
    if (name == "csv") return ColourTableStyle::Csv;
    return std::nullopt;
}

std::string RgbText(std::uint16_t word, int mode) {
    const RGB c = DisplayRGB(word, mode);
    std::string text = "#";
    // Two hexadecimal digits a channel, red highest: 0x74, 0xAC and 0xFF pack into 0x74ACFF.
    text += HexText(std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue, 6);
    return text;
}

std::string WriteColourTable(std::span<const std::uint16_t> words, std::int64_t first, int mode,
                             ColourTableStyle style) {
    switch (style) {
    case ColourTableStyle::Json: return Json(words, first, mode);
    case ColourTableStyle::Csv: return Csv(words, first, mode);
    // Table leaves the switch for the return below, so a value outside the enum is also written as
    // a table.
    case ColourTableStyle::Table: break;
    }
    return Table(words, first, mode);
}
