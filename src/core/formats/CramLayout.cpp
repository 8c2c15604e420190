/*
 * Converts colour words between the console's layout and two 9-bit packings by shifting three-bit
 * levels. ColourWordOf does not check its input, so callers test a stored word with FitsLayout
 * first; StoredWordOf goes the other way.
 */
#include "core/formats/CramLayout.h"

#include "core/colour/ColourWord.h"

namespace {

constexpr std::uint16_t NineBits = 0x01FF;

// A colour word's three levels, red first.
struct Levels {
    unsigned red, green, blue;
};

// The masks drop the spare bits: 0x0E42 gives red 1, green 2, blue 7.
Levels LevelsOf(std::uint16_t word) { return {(word >> 1) & 7u, (word >> 5) & 7u, (word >> 9) & 7u}; }

// Levels must be 0 to 7; a larger one would spill into neighbouring bits.
std::uint16_t WordOf(Levels l) { return static_cast<std::uint16_t>(l.blue << 9 | l.green << 5 | l.red << 1); }

}  // namespace

const std::vector<std::string>& CramLayoutNames() {
    static const std::vector<std::string> names = {"md", "bgr9", "rgb9"};
    return names;
}

std::optional<CramLayout> CramLayoutFromName(std::string_view name) {
    if (name == "md") return CramLayout::Md;
    if (name == "bgr9") return CramLayout::Bgr9;
    if (name == "rgb9") return CramLayout::Rgb9;
    return std::nullopt;
}

std::string_view CramLayoutText(CramLayout layout) {
    switch (layout) {
    case CramLayout::Bgr9: return "9-bit BBBGGGRRR";
    case CramLayout::Rgb9: return "9-bit RRRGGGBBB";
    case CramLayout::Md: break;
    }
    return "0000BBB0GGG0RRR0";
}

bool FitsLayout(std::uint16_t stored, CramLayout layout) {
    // Both 9-bit layouts share one test, so a fit never tells them apart: 0x01FF passes, 0x0200
    // does not.
    return layout == CramLayout::Md ? IsColourWord(stored) : (stored & ~NineBits) == 0;
}

std::uint16_t ColourWordOf(std::uint16_t stored, CramLayout layout) {
    // 0x01C1 splits into 7, 0 and 1, which becomes 0x0E02 as Bgr9 but 0x020E as Rgb9.
    const unsigned high = (stored >> 6) & 7u, middle = (stored >> 3) & 7u, low = stored & 7u;
    switch (layout) {
    case CramLayout::Bgr9: return WordOf({low, middle, high});
    case CramLayout::Rgb9: return WordOf({high, middle, low});
    case CramLayout::Md: break;
    }
    return stored;
}

std::uint16_t StoredWordOf(std::uint16_t colourWord, CramLayout layout) {
    const Levels l = LevelsOf(colourWord);
    switch (layout) {
    case CramLayout::Bgr9: return static_cast<std::uint16_t>(l.blue << 6 | l.green << 3 | l.red);
    case CramLayout::Rgb9: return static_cast<std::uint16_t>(l.red << 6 | l.green << 3 | l.blue);
    case CramLayout::Md: break;
    }
    return colourWord;
}
