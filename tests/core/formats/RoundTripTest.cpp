// Words written to a file and read back, through every pair of formats that
// can hold the palette without loss, and the counts of what a lossy
// conversion moved.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/formats/PaletteFile.h"
#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

constexpr PaletteFormat AllBits[] = {PaletteFormat::Bin, PaletteFormat::Listing, PaletteFormat::Gas,
                                     PaletteFormat::CArray};
constexpr PaletteFormat ColoursOnly[] = {PaletteFormat::Tpl, PaletteFormat::Gpl, PaletteFormat::JascPal,
                                         PaletteFormat::Act, PaletteFormat::Hex};

Words Through(const Words& words, PaletteFormat format, int mode) {
    const std::vector<std::uint8_t> file = WritePaletteFile(words, format, mode);
    ReadOptions options;
    options.mode = mode;
    const ReadResult back = ReadPaletteFile(file, format, options);
    EXPECT_EQ(back.moved, 0) << FormatName(format);
    EXPECT_EQ(back.largestMove, 0) << FormatName(format);
    return back.words;
}

// A line of 16 with black at both ends, as game palettes often are.
Words Line16() {
    return {0x0000, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x0246, 0x0642, 0x0ACE,
            0x0202, 0x0444, 0x0E42, 0x08AC, 0x0C08, 0x0060, 0x0222, 0x0000};
}

// Four lines, the last one mostly black: a whole colour memory.
Words Cram64() {
    Words words;
    for (int i = 0; i < 48; ++i) words.push_back(static_cast<std::uint16_t>((i * 0x0246 + 0x0102) & 0x0EEE));
    for (int i = 0; i < 16; ++i) words.push_back(i < 3 ? static_cast<std::uint16_t>(0x0222 * (i + 1)) : 0);
    return words;
}

TEST(RoundTrip, EveryPairOfFormatsKeepsValidColoursUnderEveryMode) {
    std::vector<PaletteFormat> formats(std::begin(AllBits), std::end(AllBits));
    formats.insert(formats.end(), std::begin(ColoursOnly), std::end(ColoursOnly));
    for (const Words& palette : {Line16(), Cram64(), Words(256, 0x0A0C)})
        for (int mode = 0; mode < 4; ++mode)
            for (PaletteFormat first : formats)
                for (PaletteFormat second : formats) {
                    SCOPED_TRACE(std::string(FormatName(first)) + " then " + std::string(FormatName(second)) +
                                 ", mode " + std::to_string(mode) + ", " + std::to_string(palette.size()) + " colours");
                    EXPECT_EQ(Through(Through(palette, first, mode), second, mode), palette);
                }
}

TEST(RoundTrip, WordsFormatsKeepEveryBitOfWordsThatAreNoColours) {
    const Words odd = {0xFFFF, 0xF111, 0x0001, 0x8000, 0x1234, 0x0EEE, 0x0000};
    for (PaletteFormat first : AllBits)
        for (PaletteFormat second : AllBits) {
            SCOPED_TRACE(std::string(FormatName(first)) + " then " + std::string(FormatName(second)));
            EXPECT_EQ(Through(Through(odd, first, Real), second, Real), odd);
        }
}

TEST(RoundTrip, ShortPalettesComeBackWholeWhereTheFileKeepsTheCount) {
    const Words five = {0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x0000};
    for (PaletteFormat format : {PaletteFormat::Bin, PaletteFormat::Listing, PaletteFormat::Gas, PaletteFormat::CArray,
                                 PaletteFormat::Gpl, PaletteFormat::JascPal, PaletteFormat::Act, PaletteFormat::Hex}) {
        SCOPED_TRACE(FormatName(format));
        EXPECT_EQ(Through(five, format, Real), five);
    }
    // A .tpl keeps no count: it reads as whole lines of 16 unless a length is given.
    const std::vector<std::uint8_t> tpl = WritePaletteFile(five, PaletteFormat::Tpl, Real);
    Words padded = five;
    padded.resize(16, 0x0000);
    EXPECT_EQ(Read(tpl, PaletteFormat::Tpl).words, padded);
    EXPECT_EQ(Read(tpl, PaletteFormat::Tpl, Length(5)).words, five);
}

TEST(RoundTrip, ColourFormatsDropTheBitsThatAreNoLevels) {
    const Words odd = {0xFFFF, 0xF111, 0x0EEF};
    for (PaletteFormat format : ColoursOnly) {
        SCOPED_TRACE(FormatName(format));
        const std::vector<std::uint8_t> file = WritePaletteFile(odd, format, Real);
        EXPECT_EQ(Read(file, format, Length(3)).words, (Words{0x0EEE, 0x0000, 0x0EEE}));
    }
}

// The format list says which formats keep every bit, and the warning about
// dropped bits trusts it: every format both read and written is in exactly
// one of the lists above, the one its entry claims.
TEST(RoundTrip, TheFormatListSaysWhichFormatsKeepEveryBit) {
    const auto holds = [](const auto& list, PaletteFormat format) {
        return std::find(std::begin(list), std::end(list), format) != std::end(list);
    };
    for (const PaletteFormatInfo& info : PaletteFormats) {
        SCOPED_TRACE(info.name);
        if (!info.readable || !info.writable) continue;
        EXPECT_EQ(holds(AllBits, info.format), info.keepsEveryBit);
        EXPECT_EQ(holds(ColoursOnly, info.format), !info.keepsEveryBit);
    }
}

TEST(RoundTrip, ReadingUnderAnotherModeMovesColoursAndCountsThem) {
    // Written under Real, read under Shadow: white (255) is far above Shadow's
    // top level (130), black stays black.
    const Words words = {0x0000, 0x0EEE, 0x000E};
    const std::vector<std::uint8_t> gpl = WritePaletteFile(words, PaletteFormat::Gpl, Real);
    const ReadResult shadow = Read(gpl, PaletteFormat::Gpl, InMode(Shadow));
    EXPECT_EQ(shadow.words, words);
    EXPECT_EQ(shadow.moved, 2);
    EXPECT_EQ(shadow.largestMove, 125);
    // Highlight has no level below 130: black moves too.
    const ReadResult highlight = Read(gpl, PaletteFormat::Gpl, InMode(Highlight));
    EXPECT_EQ(highlight.words, words);
    EXPECT_EQ(highlight.moved, 2);
    EXPECT_EQ(highlight.largestMove, 130);
}

}  // namespace
