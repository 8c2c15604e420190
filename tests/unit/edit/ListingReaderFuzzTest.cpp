// Seeded random input for the listing reader and the number syntax: the
// results must keep their invariants and nothing may crash or read outside
// a buffer (the same tests run under the address and UB sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "app/IntegerText.h"
#include "edit/ListingReader.h"

namespace {

// CROMLET_FUZZ_RUNS scales every round count below; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    // The variable is read in base 0, so 0x and octal forms count as numbers too. Unset or empty
    // means 200, and text with no number in it reads as 0.
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    // Multiplying before dividing keeps small scales exact: 5,000 rounds at 1 run give 25. The
    // lower bound of 1 makes a scale of 0 still run one round.
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

// GoogleTest builds a new fixture for each test, so each one starts from the same seed and its
// input does not depend on which tests ran before it.
class Fuzz : public testing::Test {
protected:
    std::mt19937 random{0xC0105};

    // Gives a number from 0 to n - 1. n must be at least 1, since n - 1 wraps round for 0; callers
    // that want n itself included pass n + 1.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    // The length is drawn first, from 0 to maxLength inclusive, so empty text comes up too. The
    // bytes cover the full range, NUL among them.
    std::string RandomBytes(std::size_t maxLength) {
        std::string text(Below(maxLength + 1), '\0');
        for (char& c : text) c = static_cast<char>(Below(256));
        return text;
    }

    // Text drawn from the characters that matter to the reader, so that
    // near-valid listings come up often.
    std::string ListingLike(std::size_t maxLength) {
        // The NUL piece needs the count constructor, because a "\0" literal would become an empty
        // string. 2147483648 is one past INT_MAX, and $FFFFFFFF fills all 32 bits.
        static const std::string pieces[] = {"dc.w", "dc.w ", "DC.W", ",", ",,", ";", " ", "\t", "$", "0x", "x",
                                             "X", "-", "+", "0", "1", "9", "E", "e", "F", "g", "\r", std::string(1, '\0'),
                                             "\xC3\xA9", "$0EEE", "123", "2147483648", "$FFFFFFFF"};
        // Each pass has one chance in twelve of ending the text, about eleven pieces on average.
        // The size is tested before a piece is added, so the result can pass maxLength by up to 9
        // characters: 59 plus the ten of "2147483648" is 69 for a maximum of 60.
        std::string text;
        while (text.size() < maxLength && Below(12) != 0) text += pieces[Below(std::size(pieces))];
        return text;
    }
};

// An independent reading of the number syntax, by cutting and range checks.
std::optional<std::int32_t> ReferenceInt(std::string text) {
    // Strips leading spaces but no tabs; a tab stays and fails the digit check below. Text of
    // nothing but spaces becomes empty.
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    bool negative = false;
    // One sign at most is taken, before the prefix. In "--5" or "- 5" the second character is left
    // over and fails as a digit.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    int base = 10;
    // The two-character prefix is tested first: "0x1F" does not begin with $ or x, so it would
    // otherwise be read as decimal and refused at the x.
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        base = 16;
        text.erase(0, 2);
    } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        base = 16;
        text.erase(0, 1);
    }
    const std::string digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    // A sign or prefix with nothing after it, such as "-" or "$", ends here as empty text.
    if (text.empty() || text.find_first_not_of(digits) != std::string::npos) return std::nullopt;
    // Leading zeros go so that the length check counts significant digits; the minimum keeps the
    // last character, so "000" becomes "0" and not empty text.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // The cap also keeps std::stoll from throwing: ten decimal or eight hex digits fit easily in a
    // long long.
    if (text.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
    const long long magnitude = std::stoll(text, nullptr, base);
    // Hex is taken as a 32-bit pattern and wraps: $FFFFFFFF gives -1, -$FFFFFFFF gives 1 and
    // $80000000 gives INT_MIN.
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(negative ? -magnitude : magnitude);
        return static_cast<std::int32_t>(bits);
    }
    // The sign is applied before the range check, so -2147483648 is accepted while 2147483648 is
    // refused.
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

TEST_F(Fuzz, IntegerTextAgreesWithAReferenceReading) {
    static const std::string parts[] = {" ", "  ", "-", "+", "$", "0x", "0X", "x", "X", "0", "00000000000", "1",
                                        "7", "8", "9", "a", "F", "f", "G", "FFFFFFFF", "80000000", "2147483647",
                                        "2147483648", "4294967296", " ", "\t", std::string(1, '\0'), "\xFF"};
    int numbers = 0;
    const int rounds = Rounds(200'000);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        // Joins zero to five parts, so the empty text is tried as well.
        for (std::size_t n = Below(6); n > 0; --n) text += parts[Below(std::size(parts))];
        std::int32_t value = 0;
        const std::optional<std::int32_t> expected = ReferenceInt(text);
        // Both readings must agree on whether the text is a number; the value is compared further
        // down just for accepted text, so what a refusal leaves in it is not tested.
        ASSERT_EQ(TryStrToInt(text, value), expected.has_value()) << '"' << text << '"';
        if (expected) {
            ASSERT_EQ(value, *expected) << '"' << text << '"';
            ++numbers;
        }
    }
    // Keeps the test from passing on refusals alone: with 200,000 rounds, more than 10,000 texts
    // must be numbers.
    EXPECT_GT(numbers, rounds / 20) << "the generator should make many valid numbers";
}

TEST_F(Fuzz, IntegerTextOnRandomBytes) {
    for (int round = 0; round < Rounds(50'000); ++round) {
        const std::string text = RandomBytes(40);
        std::int32_t value = 0;
        ASSERT_EQ(TryStrToInt(text, value), ReferenceInt(text).has_value()) << text;
    }
}

// The fields with the delimiters between them give the text back; no field
// holds the delimiter; a field from the end is a field of the text too.
TEST_F(Fuzz, GetFieldSplitsWithoutLoss) {
    // "aa" and ",," can overlap themselves, as in "aaa", where the place a search starts decides
    // the split.
    static const std::string delimiters[] = {",", ";", "dc.w", "aa", "a", ",,", std::string(1, '\0')};
    for (int round = 0; round < Rounds(20'000); ++round) {
        const std::string& delimiter = delimiters[Below(std::size(delimiters))];
        std::string text = Below(2) ? ListingLike(60) : RandomBytes(60);
        // Plants up to three delimiters, at the ends too, since random bytes would seldom hold a
        // long one.
        for (std::size_t i = Below(4); i > 0; --i) text.insert(Below(text.size() + 1), delimiter);
        std::string joined;
        std::int32_t n = 0;
        std::size_t start = 0;
        // Walks the text beside GetField. For "a,b" field 0 is "a", the comma is found at 1 and
        // start becomes 2; field 1 is "b", no delimiter follows, and the loop ends with n at the
        // last field's index. A field of the wrong length or content makes joined differ from
        // text.
        for (;; ++n) {
            const std::string field = GetField(text, delimiter, n);
            ASSERT_EQ(field.find(delimiter), std::string::npos);
            joined += field;
            const std::size_t at = text.find(delimiter, start + field.size());
            if (at == std::string::npos) break;
            joined += delimiter;
            start = at + delimiter.size();
        }
        ASSERT_EQ(joined, text);
        ASSERT_EQ(GetField(text, delimiter, n + 1), "");
        const std::string last = GetField(text, delimiter, -1);
        ASSERT_EQ(last.find(delimiter), std::string::npos);
        // The last field must be the tail of the text, even where overlapping delimiters allow
        // another split from the end.
        ASSERT_EQ(text.substr(text.size() - last.size()), last);
        // A text of s bytes has at most s + 1 fields, so index -(s + 2) lies before the first one
        // whatever the delimiter.
        ASSERT_EQ(GetField(text, delimiter, -static_cast<std::int32_t>(text.size()) - 2), "");
    }
}

TEST_F(Fuzz, ReadListingNeverExceedsItsLimit) {
    for (int round = 0; round < Rounds(5'000); ++round) {
        std::vector<std::string> lines(Below(6));
        for (auto& line : lines) line = Below(4) ? ListingLike(200) : RandomBytes(200);
        const std::int32_t limits[] = {0, 1, 16, 64, -1, INT_MAX, INT_MIN};
        const std::int32_t limit = limits[Below(std::size(limits))];
        const auto words = ReadListing(lines, limit);
        // A zero or negative limit must give no words at all, INT_MIN included.
        ASSERT_LE(static_cast<long long>(words.size()), std::max(limit, 0));
        // Reading fewer lines never gives more words.
        if (!lines.empty()) {
            lines.pop_back();
            ASSERT_LE(ReadListing(lines, limit).size(), words.size());
        }
    }
}

TEST_F(Fuzz, HugeLinesAndAMillionFields) {
    std::string million = "dc.w 1";
    million.reserve(2'000'010);
    for (int i = 1; i < 1'000'000; ++i) million += ",1";
    // INT_MAX as the limit leaves the number of fields to decide the size.
    auto words = ReadListing({million}, INT_MAX);
    ASSERT_EQ(words.size(), 1'000'000u);
    EXPECT_EQ(std::count(words.begin(), words.end(), 1), 1'000'000);
    EXPECT_EQ(ReadListing({million}, 64).size(), 64u);
    EXPECT_EQ(GetField(million, ",", 999'999), "1");
    // Counted from the end, the millionth field is the first. It still carries its "dc.w", since
    // GetField cuts at the commas alone.
    EXPECT_EQ(GetField(million, ",", -1'000'000), "dc.w 1");
    EXPECT_EQ(GetField(million, ",", 1'000'000), "");

    // One field of a mebibyte of digits, blanks, tabs and NULs.
    std::string digits = "dc.w $" + std::string(1 << 20, '0') + "E\t E";
    // The zeros must not count as overflow, and the tab and blank between the two E digits must
    // not end the number.
    EXPECT_EQ(ReadListing({digits}, 64), std::vector<std::uint16_t>{0x00EE});
    std::string noise = "dc.w " + RandomBytes(1 << 20);
    EXPECT_LE(ReadListing({noise, noise, std::string(1 << 20, ',')}, 64).size(), 64u);
    std::string manyMarkers;
    for (int i = 0; i < 250'000; ++i) manyMarkers += "dc.w";
    // Markers with nothing between them hold no number, so no words come out.
    EXPECT_TRUE(ReadListing({manyMarkers}, 64).empty());
    EXPECT_EQ(GetField(manyMarkers, "dc.w", -1), "");
    // The even run of letters splits into whole "aa" pairs, which leaves an empty field after the
    // last.
    EXPECT_EQ(GetField(std::string(1 << 20, 'a'), "aa", -1), "");
}

}  // namespace
