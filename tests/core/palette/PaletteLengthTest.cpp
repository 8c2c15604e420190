/*
 * Checks how many 16-bit words fit between a byte address and the end of the data, and how long a
 * palette comes out for each way of choosing its length. Bytes lays out word lists as the byte
 * vectors under test, so word n sits at byte address 2n. Each table row is one call, and its label
 * or inputs are printed on a mismatch.
 */
#include "core/palette/PaletteLength.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Words high byte first.
std::vector<std::uint8_t> Bytes(const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(std::uint8_t(w >> 8));
        bytes.push_back(std::uint8_t(w));
    }
    return bytes;
}

TEST(WordsAvailable, WholeWordsFromTheAddressToTheEnd) {
    const struct {
        std::size_t size;
        // Signed, so that rows can start before the data: 10 bytes at -2 must give 0, not (10 + 2)
        // / 2 = 6.
        std::int64_t address;
        std::int32_t words;
    } cases[] = {
        {0, 0, 0}, {10, 0, 5}, {10, 1, 4}, {10, 9, 0}, {10, 10, 0}, {10, 11, 0}, {10, -1, 0}, {10, -2, 0}, {11, 1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordsAvailable(c.size, c.address), c.words) << c.size << " bytes at " << c.address;
}

TEST(PaletteLength, EachChoiceCutAtTheDataEnd) {
    // 20 colour words, then an invalid one, then 79 more colour words: 100 words.
    std::vector<std::uint16_t> words(100, 0x0EEE);
    // Sits at byte 40. Auto from 0 counts the 20 words before it, and auto from 42 has 79 left,
    // cut to 64. From address 1 the first word reads 0xEE0E, no colour, so the length is 1.
    words[20] = 0x0001;
    const std::vector<std::uint8_t> data = Bytes(words);
    const struct {
        const char* name;
        std::int64_t address;
        LengthChoice choice;
        // Matters in the Other rows, where it is held to 1..64 and then to the data: 9 typed at
        // 196 of 200 bytes gives 2.
        std::int32_t typed;
        std::int32_t length;
    } cases[] = {
        {"auto stops at the first non-colour", 0, LengthChoice::Auto, 0, 20},
        {"auto on a non-colour takes one word", 40, LengthChoice::Auto, 0, 1},
        {"auto is at most 64", 42, LengthChoice::Auto, 0, 64},
        {"auto cut at the end", 180, LengthChoice::Auto, 0, 10},
        {"auto at an odd address pairs bytes across words", 1, LengthChoice::Auto, 0, 1},
        {"auto at the last byte", 199, LengthChoice::Auto, 0, 0},
        {"auto past the end", 200, LengthChoice::Auto, 0, 0},
        {"auto before the start", -2, LengthChoice::Auto, 0, 0},
        {"16", 0, LengthChoice::Words16, 0, 16},
        {"32 includes non-colours", 0, LengthChoice::Words32, 0, 32},
        {"48", 0, LengthChoice::Words48, 0, 48},
        {"64 cut at the end", 100, LengthChoice::Words64, 0, 50},
        {"other as typed", 0, LengthChoice::Other, 7, 7},
        {"other below 1 is 1", 0, LengthChoice::Other, -5, 1},
        {"other above 64 is 64", 0, LengthChoice::Other, 1000, 64},
        {"other cut at the end", 196, LengthChoice::Other, 9, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(PaletteLength(data, c.address, c.choice, c.typed), c.length) << c.name;
}

TEST(CountColourWords, StopsAtTheLimit) {
    const std::vector<std::uint8_t> data = Bytes(std::vector<std::uint16_t>(200, 0x0222));
    EXPECT_EQ(CountColourWords(data, 0), 64);
    EXPECT_EQ(CountColourWords(data, 0, 150), 150);
    // Byte 2 skips one word of the 200, so the data ends the count before the limit does.
    EXPECT_EQ(CountColourWords(data, 2, 1000), 199);
    EXPECT_EQ(CountColourWords({}, 0), 0);
}

}  // namespace
