/*
 * Checks the exact text WriteListing produces and the positions ListingSelStart computes in it.
 * Lengths, separators and digits are tested first, then the positions, once against fixed numbers
 * and once by cutting colours out of real output. The two functions must agree on the layout: a
 * change to the prefix, the separator or the words per line has to be made in both.
 */
#include "core/listing/ListingWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/IntegerText.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    // The writer puts no break after the last line, so the rest is a line of its own. Empty text
    // gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

TEST(WriteListing, OneWordIsOneLineWithoutComma) {
    EXPECT_EQ(WriteListing({0x0E2C}), "dc.w $0E2C");
    EXPECT_EQ(WriteListing({0xF111}), "dc.w $F111");
    EXPECT_EQ(WriteListing({0x0000}), "dc.w $0000");
    EXPECT_EQ(WriteListing({}), "");
}

TEST(WriteListing, LinesOfSixteenWords) {
    const struct {
        std::size_t words;
        std::size_t totalLength;
        std::vector<std::size_t> lineLengths;
    } cases[] = {
        {1, 10, {10}},
        {2, 16, {16}},
        {16, 100, {100}},
        {17, 112, {100, 10}},
        {32, 202, {100, 100}},
        {63, 400, {100, 100, 100, 94}},
        {64, 406, {100, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> words(c.words);
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(0x1111 * (i % 16));
        const std::string text = WriteListing(words);
        EXPECT_EQ(text.size(), c.totalLength) << c.words << " words";
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), c.lineLengths.size()) << c.words << " words";
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].size(), c.lineLengths[k]) << c.words << " words, line " << k;
            EXPECT_EQ(lines[k].rfind("dc.w $", 0), 0u) << lines[k];
            EXPECT_NE(lines[k].back(), ',');
            // Integer division turns the length into the comma count: (94 - 5) / 6 = 14 for
            // fifteen words.
            EXPECT_EQ(std::count(lines[k].begin(), lines[k].end(), ','), static_cast<long>((lines[k].size() - 5) / 6));
        }
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines.size() - 1);
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), lines.size() - 1);
    }
}

TEST(WriteListing, WordsInOrderUpperCaseWithLeadingZeros) {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 17; ++i) words.push_back(static_cast<std::uint16_t>(i * 0x0ABC));
    words[0] = 0x000A;
    const std::string text = WriteListing(words);
    EXPECT_EQ(text.substr(0, 23), "dc.w $000A,$0ABC,$1578,");
    // Offset 95 is 5 + 6 * 15, the sixteenth colour, so this spans the line break.
    EXPECT_EQ(text.substr(95), "$A104\r\ndc.w $ABC0");
}

TEST(ListingSelStart, FirstCharacterOfTheColour) {
    const struct {
        int index, breakLength, start;
    } cases[] = {
        {0, 2, 5},    {1, 2, 11}, {15, 2, 95},  {16, 2, 107}, {17, 2, 113},
        {63, 2, 401}, {0, 1, 5},  {16, 1, 106}, {17, 1, 112}, {63, 1, 398},
    };
    // Each full line before the colour adds 100 characters and a break. Index 17 is 102 + 5 + 6 =
    // 113 with two-character breaks and 112 with one.
    for (const auto& c : cases)
        EXPECT_EQ(ListingSelStart(c.index, c.breakLength), c.start) << c.index << " / " << c.breakLength;
}

TEST(ListingSelStart, SelectsTheDollarAndFourDigits) {
    std::vector<std::uint16_t> words(64);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(0x0100 + i);
    const std::string text = WriteListing(words);
    std::string oneCharBreaks = text;
    // Dropping the CR leaves a lone LF, so the search does not find the same break twice.
    for (std::size_t at; (at = oneCharBreaks.find("\r\n")) != std::string::npos;) oneCharBreaks.erase(at, 1);
    for (int i = 0; i < 64; ++i) {
        const std::string colour = std::string("$").append(HexText(words[static_cast<std::size_t>(i)], 4));
        EXPECT_EQ(text.substr(static_cast<std::size_t>(ListingSelStart(i, 2)), 5), colour);
        EXPECT_EQ(oneCharBreaks.substr(static_cast<std::size_t>(ListingSelStart(i, 1)), 5), colour);
    }
}

}  // namespace
