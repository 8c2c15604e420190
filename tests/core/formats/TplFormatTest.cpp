/*
 * Exercises PutTplEntries, which stamps "TPL" on a record and converts 16-bit colour words into
 * three-byte entries behind a four-byte header. The tests read entries back by offset and check
 * conversion by mode, repeated writes into one record, and more input than fits.
 */
#include "core/formats/TplFormat.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/colour/ColourWord.h"

namespace {


// Entry 255, the highest one read here, takes bytes 769 to 771.
std::array<std::uint8_t, 3> Entry(const TplRecord& tpl, std::size_t i) {
    return {tpl[4 + 3 * i], tpl[5 + 3 * i], tpl[6 + 3 * i]};
}

TEST(PutTplEntries, SignatureAndConvertedEntries) {
    const struct {
        std::uint16_t word;
        int mode;
        std::array<std::uint8_t, 3> rgb;
    } cases[] = {
        {0x0E42, Real, {52, 87, 255}},        {0x0EEE, Real, {255, 255, 255}}, {0x0EEE, Shadow, {130, 130, 130}},
        {0x0000, Highlight, {130, 130, 130}}, {0xFFFF, Real, {255, 255, 255}}, {0x0246, Linear, {96, 64, 32}},
    };
    // In Linear mode the word's lowest digit comes first, at sixteen per unit: 0x0246 gives 6 * 16
    // = 96, then 64 and 32.
    for (const auto& c : cases) {
        TplRecord tpl{};
        const std::uint16_t words[] = {c.word};
        PutTplEntries(tpl, words, c.mode);
        EXPECT_EQ(tpl[0], 'T');
        EXPECT_EQ(tpl[1], 'P');
        EXPECT_EQ(tpl[2], 'L');
        EXPECT_EQ(tpl[3], 0);
        EXPECT_EQ(Entry(tpl, 0), c.rgb) << std::hex << c.word << " mode " << c.mode;
    }
}

TEST(PutTplEntries, LaterEntriesKeepWhatAnEarlierExportLeft) {
    TplRecord tpl{};
    std::vector<std::uint16_t> long_(64, 0x0EEE), short_(16, 0x0000);
    PutTplEntries(tpl, long_, Real);
    PutTplEntries(tpl, short_, Real);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(Entry(tpl, i), (std::array<std::uint8_t, 3>{0, 0, 0}));
    for (std::size_t i = 16; i < 64; ++i) EXPECT_EQ(Entry(tpl, i), (std::array<std::uint8_t, 3>{255, 255, 255}));
    for (std::size_t i = 64; i < 256; ++i) EXPECT_EQ(Entry(tpl, i), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(tpl[3], 0);
}

TEST(PutTplEntries, TypeByteIsNeverWrittenAndNothingPastTheRecord) {
    TplRecord tpl;
    // A non-zero fill tells bytes left alone from bytes written as black.
    tpl.fill(0x5A);
    std::vector<std::uint16_t> words(1000, 0x0000);  // more than 256 entries fit
    PutTplEntries(tpl, words, Real);
    EXPECT_EQ(tpl[3], 0x5A);
    for (std::size_t i = 4; i < TplSize; ++i) ASSERT_EQ(tpl[i], 0) << i;
}

}  // namespace
