/*
 * Checks GradeWords, which replaces the words between the first and last with an even blend of the
 * two, channel by channel. Exact tables pin the rounding, and a sweep over lengths and end levels
 * checks the properties that must hold in general. Throughout, the end words stay as given and the
 * inner words change only in their level bits.
 */
#include "core/palette/Gradient.h"

#include <gtest/gtest.h>

#include <vector>
#include "support/Printing.h"

namespace {

using Words = std::vector<std::uint16_t>;

struct GradientCase {
    Words before, after;
};

void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << std::hex;
    for (auto w : c.before) *os << w << ' ';
}

class GradientTable : public testing::TestWithParam<GradientCase> {};

TEST_P(GradientTable, GradesTheInnerWords) {
    Words words = GetParam().before;
    GradeWords(words);
    EXPECT_EQ(words, GetParam().after);
}

// The count must be at least 1, because front and back of an empty vector are undefined.
Words Ends(std::uint16_t first, std::uint16_t last, std::size_t count, std::uint16_t inner = 0) {
    Words words(count, inner);
    words.front() = first;
    words.back() = last;
    return words;
}

// The offset from the first word is rounded, halves to the even neighbour, then added and masked
// to an even digit. From 0x0EEE to 0x0000 in five words the offsets -3.5, -7 and -10.5 become -4,
// -7 and -10, leaving 10, 7 and 4, which mask to A, 6 and 4.
const GradientCase Gradients[] = {
    {{0x0000, 0x0000, 0x0000, 0x0EEE}, {0x0000, 0x0444, 0x0888, 0x0EEE}},
    {Ends(0x0000, 0x0EEE, 8), {0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE}},
    // 14/12 in single precision times 3 lies just below 3.5.
    {Ends(0x0000, 0x000E, 13),
     {0x0000, 0x0000, 0x0002, 0x0002, 0x0004, 0x0006, 0x0006, 0x0008, 0x0008, 0x000A, 0x000C, 0x000C, 0x000E}},
    {Ends(0x0002, 0x0000, 5), {0x0002, 0x0002, 0x0000, 0x0000, 0x0000}},  // -0.5 rounds to 0
    {Ends(0x0EEE, 0x0000, 5), {0x0EEE, 0x0AAA, 0x0666, 0x0444, 0x0000}},  // -10.5 rounds to -10
    {{0x0000, 0xF111, 0x0EEE}, {0x0000, 0xF777, 0x0EEE}},                 // the inner word keeps its $F111 bits
    {Ends(0xF111, 0xFEEE, 3, 0x0000), {0xF111, 0x0666, 0xFEEE}},          // the ends' $F111 bits play no part
    {Ends(0x0E00, 0x000E, 3, 0xFFFF), {0x0E00, 0xF717, 0x000E}},          // 14/2 + 0 = 7 -> 6 per channel
    {Ends(0x0246, 0x0246, 6, 0x1234), {0x0246, 0x1256, 0x1256, 0x1256, 0x1256, 0x0246}},  // equal ends
    // Steps of one half: rounded, not cut (1.5 gives 2, 3.5 gives 4), then masked.
    {Ends(0x0000, 0x0002, 3), {0x0000, 0x0000, 0x0002}},
    {Ends(0x0000, 0x0008, 17),
     {0x0000, 0x0000, 0x0000, 0x0002, 0x0002, 0x0002, 0x0002, 0x0004, 0x0004, 0x0004, 0x0004, 0x0006, 0x0006, 0x0006,
      0x0006, 0x0008, 0x0008}},
};
INSTANTIATE_TEST_SUITE_P(Gradient, GradientTable, testing::ValuesIn(Gradients), rows::ByIndex());

TEST(GradeWords, ShortRunsAreLeftAsTheyAre) {
    // Up to two words there is nothing between the ends to grade.
    for (const Words& before : {Words{}, Words{0x0001}, Words{0x0000, 0x0EEE}}) {
        Words words = before;
        GradeWords(words);
        EXPECT_EQ(words, before);
    }
}

// Each level lies between the two ends' levels, the sequence never turns
// back, and the inner words keep their own $F111 bits.
TEST(GradeWords, EveryRunStaysBetweenItsEndsAndIsMonotonic) {
    for (int length = 3; length <= 64; ++length)
        for (int from = 0; from < 8; ++from)
            for (int to = 0; to < 8; ++to) {
                // Red falls from its level to 0 while blue rises from 0, so one run covers both
                // directions. The shifts place a level in its digit: 7 << 9 is 0x0E00.
                Words words = Ends(static_cast<std::uint16_t>(from << 1), static_cast<std::uint16_t>(to << 9),
                                   static_cast<std::size_t>(length), 0xF111);
                GradeWords(words);
                for (int k = 1; k < length - 1; ++k) {
                    const int red = (words[k] >> 1) & 7, blue = (words[k] >> 9) & 7;
                    const int prevRed = (words[k - 1] >> 1) & 7, prevBlue = (words[k - 1] >> 9) & 7;
                    // The mask 0xF1F1 adds the green digit to the $F111 bits, so a single
                    // comparison covers both.
                    ASSERT_EQ(words[k] & 0xF1F1, 0xF111) << "green stays 0, $F111 stays";
                    ASSERT_LE(red, from);
                    ASSERT_LE(blue, to);
                    ASSERT_LE(red, prevRed) << length << " " << from;
                    ASSERT_GE(blue, k == 1 ? 0 : prevBlue) << length << " " << to;
                }
            }
}

}  // namespace
