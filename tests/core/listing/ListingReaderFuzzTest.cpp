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

#include "core/text/IntegerText.h"
#include "core/listing/ListingReader.h"

namespace {

// CROMLET_FUZZ_RUNS scales every round count below; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    // Base 0 lets the variable be decimal, octal or 0x hex. Text that is no number reads as 0,
    // which the clamp below turns into one round.
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    // Multiplying before dividing keeps small scales exact: 5,000 rounds at a setting of 50 become
    // 250,000 / 200 = 1,250. The lower bound of 1 keeps each loop from passing without having
    // tested anything.
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

// Each test gets a fresh fixture, so its generator starts from the same seed whatever ran before
// it. The standard fixes the engine's numbers but not the distribution's, so another standard
// library may draw other cases.
class Fuzz : public testing::Test {
protected:
    std::mt19937 random{0xC0105};

    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to the largest size.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    std::string RandomBytes(std::size_t maxLength) {
        std::string text(Below(maxLength + 1), '\0');
        for (char& c : text) c = static_cast<char>(Below(256));
        return text;
    }

    // Text drawn from the characters that matter to the reader, so that
    // near-valid listings come up often.
    std::string ListingLike(std::size_t maxLength) {
        // The NUL piece needs the counted constructor, because a plain literal would end at the
        // NUL and give an empty string.
        static const std::string pieces[] = {"dc.w",
                                             "dc.w ",
                                             "DC.W",
                                             ",",
                                             ",,",
                                             ";",
                                             " ",
                                             "\t",
                                             "$",
                                             "0x",
                                             "x",
                                             "X",
                                             "-",
                                             "+",
                                             "0",
                                             "1",
                                             "9",
                                             "E",
                                             "e",
                                             "F",
                                             "g",
                                             "\r",
                                             std::string(1, '\0'),
                                             "\xC3\xA9",
                                             "$0EEE",
                                             "123",
                                             "2147483648",
                                             "$FFFFFFFF"};
        // Each turn stops with a chance of 1 in 12. The length is tested before a piece is added,
        // so the result can pass maxLength by up to nine characters.
        std::string text;
        while (text.size() < maxLength && Below(12) != 0) text += pieces[Below(std::size(pieces))];
        return text;
    }
};

// An independent reading of the number syntax, by cutting and range checks.
std::optional<std::int32_t> ReferenceInt(std::string text) {
    // Only blanks are skipped, and only ahead of the sign. A tab stays in and is refused below as
    // a non-digit.
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    int base = 10;
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        base = 16;
        text.erase(0, 2);
    } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        base = 16;
        text.erase(0, 1);
    }
    const std::string digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    // Also refuses a sign or prefix with nothing behind it, such as "-" or "$".
    if (text.empty() || text.find_first_not_of(digits) != std::string::npos) return std::nullopt;
    // Leading zeros must not count toward the length limit. For "0000" the search finds nothing,
    // so the minimum picks 3 and one zero is left as the number.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // Ten decimal or eight hex digits are enough for any 32-bit value, and the limit keeps stoll
    // from throwing on longer text.
    if (text.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
    const long long magnitude = std::stoll(text, nullptr, base);
    if (base == 16) {
        // Hex is read as a 32-bit pattern, so "$FFFFFFFF" is -1 and "-$10" is 0xFFFFFFF0, or -16.
        // Decimal has no such wrap: 2147483648 is refused, while -2147483648 is accepted.
        const auto bits = static_cast<std::uint32_t>(negative ? -magnitude : magnitude);
        return static_cast<std::int32_t>(bits);
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

TEST_F(Fuzz, IntegerTextAgreesWithAReferenceReading) {
    static const std::string parts[] = {
        " ",   "  ",          "-",        "+",          "$",          "0x",         "0X", "x",  "X",
        "0",   "00000000000", "1",        "7",          "8",          "9",          "a",  "F",  "f",
        "G",   "FFFFFFFF",    "80000000", "2147483647", "2147483648", "4294967296", " ",  "\t", std::string(1, '\0'),
        "\xFF"};
    int numbers = 0;
    const int rounds = Rounds(200'000);
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        for (std::size_t n = Below(6); n > 0; --n) text += parts[Below(std::size(parts))];
        std::int32_t value = 0;
        const std::optional<std::int32_t> expected = ReferenceInt(text);
        // Acceptance is compared first; the value is compared just for texts that the reference
        // takes as numbers.
        ASSERT_EQ(TryStrToInt(text, value), expected.has_value()) << '"' << text << '"';
        if (expected) {
            ASSERT_EQ(value, *expected) << '"' << text << '"';
            ++numbers;
        }
    }
    // Without this floor of one text in twenty, the test could pass with both readers merely
    // refusing nearly everything.
    EXPECT_GT(numbers, rounds / 20) << "the generator should make many valid numbers";
}

TEST_F(Fuzz, IntegerTextOnRandomBytes) {
    for (int round = 0; round < Rounds(50'000); ++round) {
        const std::string text = RandomBytes(40);
        std::int32_t value = 0;
        ASSERT_EQ(TryStrToInt(text, value), ReferenceInt(text).has_value()) << text;
    }
}

// Only the text between the first "dc.w" and the next one counts: whatever
// lies before the first or from the second on changes no word.
TEST_F(Fuzz, OnlyTheTextBetweenTheFirstTwoMarkersCounts) {
    // The search starts over after each cut because a cut can join a new marker: "dcdc.w.w"
    // becomes "dc.w", which must go as well.
    const auto withoutMarkers = [](std::string text) {
        for (std::size_t at; (at = text.find("dc.w")) != std::string::npos;) text.erase(at, 4);
        return text;
    };
    for (int round = 0; round < Rounds(20'000); ++round) {
        const std::string before = withoutMarkers(Below(2) ? ListingLike(40) : RandomBytes(40));
        const std::string list = withoutMarkers(Below(4) ? ListingLike(120) : RandomBytes(120));
        const std::string after = Below(2) ? ListingLike(60) : RandomBytes(60);
        // The reading of the bare list is the yardstick for the two longer forms. Gluing random
        // text to a marker cannot form another one across the join, as no ending of "dc.w" short
        // of the whole is also its beginning.
        const std::vector<std::uint16_t> words = ReadListing({"dc.w" + list}, 64);
        ASSERT_EQ(ReadListing({before + "dc.w" + list}, 64), words) << before << "dc.w" << list;
        ASSERT_EQ(ReadListing({before + "dc.w" + list + "dc.w" + after}, 64), words)
            << before << "dc.w" << list << "dc.w" << after;
    }
}

TEST_F(Fuzz, ReadListingNeverExceedsItsLimit) {
    for (int round = 0; round < Rounds(5'000); ++round) {
        std::vector<std::string> lines(Below(6));
        for (auto& line : lines) line = Below(4) ? ListingLike(200) : RandomBytes(200);
        const std::int32_t limits[] = {0, 1, 16, 64, -1, INT_MAX, INT_MIN};
        const std::int32_t limit = limits[Below(std::size(limits))];
        const auto words = ReadListing(lines, limit);
        // A negative limit must act as 0, hence the maximum. The comparison is made in a signed
        // type so that the limit is not converted to unsigned.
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
    auto words = ReadListing({million}, INT_MAX);
    ASSERT_EQ(words.size(), 1'000'000u);
    EXPECT_EQ(std::count(words.begin(), words.end(), 1), 1'000'000);
    EXPECT_EQ(ReadListing({million}, 64).size(), 64u);

    // One field of a mebibyte of digits, blanks, tabs and NULs.
    std::string digits = "dc.w $" + std::string(1 << 20, '0') + "E\t E";
    EXPECT_EQ(ReadListing({digits}, 64), std::vector<std::uint16_t>{0x00EE});
    std::string noise = "dc.w " + RandomBytes(1 << 20);
    EXPECT_LE(ReadListing({noise, noise, std::string(1 << 20, ',')}, 64).size(), 64u);
    std::string manyMarkers;
    // In a run of markers the second follows the first directly, which leaves no text to read.
    for (int i = 0; i < 250'000; ++i) manyMarkers += "dc.w";
    EXPECT_TRUE(ReadListing({manyMarkers}, 64).empty());
}

}  // namespace
