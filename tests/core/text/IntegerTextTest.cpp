/*
 * Pins down which texts read as a signed 32-bit integer, what value they give and how the others
 * are refused. The decimal, hexadecimal and form tables share one fixture, so each row goes
 * through TryStrToInt and through StrToInt against the same expectation. The plain tests add very
 * long texts, round trips from numbers to text and back, the padding of HexText, and the field
 * that counts as blank rather than as a number.
 */
#include "core/text/IntegerText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "core/Errors.h"
#include "support/Printing.h"

namespace {

struct IntCase {
    std::string text;
    std::optional<std::int32_t> value;  // nullopt: not an integer text
};

// gtest finds this by the argument's type, so it must stay in the namespace of IntCase. The quotes
// make leading and trailing blanks visible in a failure.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntegerTextTable : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerTextTable, TryStrToIntReadsOrRefuses) {
    const IntCase& c = GetParam();
    // 12345 is the value of no table row, so a write during a refused conversion shows up below. A
    // new row must not use it.
    std::int32_t value = 12345;
    const bool ok = TryStrToInt(c.text, value);
    ASSERT_EQ(ok, c.value.has_value());
    EXPECT_EQ(value, c.value.value_or(12345)) << "a failed conversion leaves the value untouched";
}

TEST_P(IntegerTextTable, StrToIntAgreesAndNamesTheText) {
    const IntCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    // Caught by hand because the message is checked as well as the type. An exception of another
    // type leaves the test and gtest reports it as a failure.
    try {
        StrToInt(c.text);
        FAIL() << "no error raised";
    } catch (const EConvertError& e) {
        // The message is a C string: a text with a NUL shows up to the NUL.
        const std::string message = "'" + c.text + "' is not a valid integer value";
        EXPECT_STREQ(e.what(), message.c_str());
    }
}

// Both ends of the range are followed by the first value past them. The long text of zeros before
// 42 shows that length alone is no reason to refuse; only the significant digits count.
const IntCase Decimal[] = {
    {"0", 0},
    {"123", 123},
    {"+123", 123},
    {"-123", -123},
    {"-0", 0},
    {"000000000000000000000042", 42},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967296", std::nullopt},   // would wrap to 0 in 32 bits
    {"21474836480", std::nullopt},  // 2^31 x 10 wraps to 0 in 32 bits
    {"99999999999999999999", std::nullopt},
};
// Test names may hold only letters, digits and underscores, so a text such as "-123" cannot name
// its own row.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerTextTable, testing::ValuesIn(Decimal), rows::ByIndex());

// Up to eight significant digits form a 32-bit pattern, read as two's complement, and a minus sign
// then negates it with wrapping. So $FFFFFFFF is -1 and -$FFFFFFFF is 1, while -$80000000 stays
// INT_MIN. The sign goes before the prefix, not after it.
const IntCase Hex[] = {
    {"$0EEE", 0x0EEE},
    {"x0eee", 0x0EEE},
    {"X0EeE", 0x0EEE},
    {"0x0E0", 0x00E0},
    {"0X0E0", 0x00E0},
    {"$7FFFFFFF", INT_MAX},
    {"$80000000", INT_MIN},
    {"$FFFFFFFF", -1},
    {"0xFFFFFFFE", -2},
    {"-$10", -16},
    {"+$10", 16},
    {"-0x10", -16},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT_MIN},
    {"$00000000000000FFFFFFFF", -1},  // leading zeros are not significant
    {"$000000000", 0},
    {"$100000000", std::nullopt},  // nine significant digits
    {"$123456789", std::nullopt},
    {"$12G", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"-$", std::nullopt},
    {"$-5", std::nullopt},
    {"0x-5", std::nullopt},
    {"$$5", std::nullopt},
    {"0xx5", std::nullopt},
    {"00x5", std::nullopt},  // the prefix is "0x", not any run of zeros
};
INSTANTIATE_TEST_SUITE_P(Hex, IntegerTextTable, testing::ValuesIn(Hex), rows::ByIndex());

// The accepted order is spaces, one sign, prefix, digits, then the end of the text. Rows with a
// NUL build a std::string of explicit length: from a plain literal, "42\0" would arrive as "42"
// and convert.
const IntCase Form[] = {
    {"", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"   ", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"   42", 42},
    {"  -$0E", -14},
    {"42 ", std::nullopt},  // nothing may follow the digits
    {"4 2", std::nullopt},
    {"- 42", std::nullopt},  // blanks only before the sign
    {"\t42", std::nullopt},  // only the space counts as a blank
    {"42\t", std::nullopt},
    {"1.0", std::nullopt},
    {"1e3", std::nullopt},
    {"0EEE", std::nullopt},  // hex digits need a prefix
    {"EEE", std::nullopt},
    {std::string{'4', '\0', '2'}, std::nullopt},
    {std::string("42\0", 3), std::nullopt},
    {"\xEF\xBC\x91", std::nullopt},  // a full-width digit in UTF-8
    {"\xD9\xA1", std::nullopt},      // an Arabic-Indic digit
};
INSTANTIATE_TEST_SUITE_P(Form, IntegerTextTable, testing::ValuesIn(Form), rows::ByIndex());

TEST(IntegerText, HugeTextsNeitherOverflowNorTakeLong) {
    std::int32_t value = 7;
    EXPECT_FALSE(TryStrToInt(std::string(1'000'000, '9'), value));
    EXPECT_TRUE(TryStrToInt(std::string(1'000'000, '0') + "5", value));
    EXPECT_EQ(value, 5);
    // A million zeros still leave eight significant digits, so the pattern is accepted and reads
    // as -1.
    EXPECT_TRUE(TryStrToInt("$" + std::string(1'000'000, '0') + "FFFFFFFF", value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(TryStrToInt("$" + std::string(1'000'000, 'F'), value));
    EXPECT_FALSE(TryStrToInt(std::string(1'000'000, ' '), value));
}

TEST(IntegerText, EveryNumberRoundTripsThroughItsTexts) {
    // The counter has 64 bits because its last step goes past INT_MAX, which would overflow a
    // 32-bit one. The step is 2^24 + 43, giving 256 samples from INT_MIN up whose low digits vary
    // too.
    for (std::int64_t v = INT_MIN; v <= INT_MAX; v += 16'777'259) {
        const auto n = static_cast<std::int32_t>(v);
        EXPECT_EQ(StrToInt(std::to_string(n)), n);
        // The cast turns a negative number into its bit pattern: INT_MIN becomes 80000000, which
        // reads back as INT_MIN.
        EXPECT_EQ(StrToInt(std::string("$").append(HexText(static_cast<std::uint32_t>(n)))), n);
    }
}

// A minimum of zero or below adds no padding, and a longer number is not cut: 0x12345 with a
// minimum of 4 keeps its five digits.
TEST(IntegerText, HexTextPadsOnlyToTheMinimum) {
    const struct {
        std::uint32_t value;
        int minDigits;
        const char* text;
    } cases[] = {
        {0, 1, "0"},         {0x200, 1, "200"},     {0x0E2C, 4, "0E2C"},     {0, 4, "0000"},
        {0xF111, 4, "F111"}, {0x12345, 4, "12345"}, {0xABCDEF, 1, "ABCDEF"}, {0xFFFFFFFF, 1, "FFFFFFFF"},
        {0x1F, 0, "1F"},     {0x1F, -3, "1F"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexText(c.value, c.minDigits), c.text) << c.value;
}

// Only a field with no digit at all is blank; a blank is no number either.
TEST(IsBlankNumber, EmptyOrDollarAlone) {
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true}, {"$", true}, {"$$", false}, {" ", false}, {" $", false}, {"$0", false}, {"0", false}, {"x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBlankNumber(c.text), c.blank) << '"' << c.text << '"';
        std::int32_t value = 0;
        // Only the blank rows are tried, since among the others "$0" converts and "x" does not.
        if (c.blank) {
            EXPECT_FALSE(TryStrToInt(c.text, value)) << '"' << c.text << '"';
        }
    }
}

}  // namespace
