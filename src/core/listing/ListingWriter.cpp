/*
 * Builds the listing text and computes where a colour's text starts in it; ListingSelStart repeats
 * WriteListing's layout as arithmetic, so the two must change together.
 */
#include "core/listing/ListingWriter.h"

#include "core/colour/ColourWord.h"
#include "core/text/IntegerText.h"

namespace {
constexpr std::size_t WordsPerLine = ColoursPerLine;
constexpr int FullLineLength = 100;  // "dc.w " and 16 x "$XXXX," less the last comma
}  // namespace

std::string WriteListing(const std::vector<std::uint16_t>& words) {
    std::string text;
    text.reserve(words.size() * 6 + (words.size() / WordsPerLine + 1) * 7);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i % WordsPerLine == 0) text += i == 0 ? "dc.w " : "\r\ndc.w ";
        else text += ',';
        text += ColourText(words[i]);
    }
    return text;
}

std::string WriteListingLines(const std::vector<std::uint16_t>& words) {
    std::string text = WriteListing(words);
    std::erase(text, '\r');
    return text;
}

int ListingSelStart(int index, int breakLength) {
    // Index 17 with a two-character break gives 102 + 5 + 6 = 113: one full line and its break,
    // "dc.w ", then one word with its comma.
    return (FullLineLength + breakLength) * (index / 16) + 5 + 6 * (index % 16);
}
