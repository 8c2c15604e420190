/*
 * Reads integers from text and writes hexadecimal text. Reading skips blanks, takes a sign, then
 * lets the prefix choose between hexadecimal and decimal; both give 32 unsigned bits, to which the
 * sign is applied last. StrToInt is the same conversion with an exception for failure, and the
 * address and colour texts are both built on HexText.
 */
#include "core/text/IntegerText.h"

#include "core/Errors.h"

namespace {

constexpr std::uint32_t Int32MinMagnitude = 0x80000000u;

bool IsBlank(char c) { return c == ' '; }

int HexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of digits, 0 if none.
std::size_t HexPrefixLength(std::string_view digits) {
    // A prefix with nothing after it, such as "$" or "0x", is still taken as one; ReadHex then
    // refuses the empty rest.
    if (!digits.empty() && (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X')) return 1;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return 2;
    return 0;
}

// Hex digits as 32 bits; leading zeros are free, more than eight others fail.
bool ReadHex(std::string_view digits, std::uint32_t& bits) {
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigitValue(static_cast<unsigned char>(c));
        if (d < 0) return false;
        // Skips zeros only until the first other digit: 0012345678 has eight significant digits
        // and passes, 100000000 has nine and fails.
        if (value == 0 && d == 0) continue;
        if (++significant > 8) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    bits = value;
    return true;
}

// Decimal digits as a magnitude. The accumulator is 64 bits and stops as
// soon as it passes 2^31 (too big for either sign), so it never wraps.
bool ReadDecimal(std::string_view digits, std::uint32_t& magnitude) {
    if (digits.empty()) return false;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > Int32MinMagnitude) return false;
    }
    magnitude = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view rest = text.substr(pos);
    std::uint32_t bits = 0;
    if (const std::size_t prefix = HexPrefixLength(rest); prefix > 0) {
        if (!ReadHex(rest.substr(prefix), bits)) return false;
    } else {
        if (!ReadDecimal(rest, bits)) return false;
        // ReadDecimal lets 2147483648 through because it is valid after a minus; without one it is
        // one too many.
        if (!negative && bits == Int32MinMagnitude) return false;
    }
    // Unsigned, so it wraps instead of overflowing: 0x80000000 stays itself, giving -2147483648,
    // and -$FFFFFFFF gives 1.
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);  // modular since C++20: two's complement
    return true;
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::string HexText(std::uint64_t value, int minDigits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), Digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // Only pads, never shortens: 0x1F2A0 with minDigits 4 stays "1F2A0".
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    return text;
}

std::string AddressText(std::uint64_t address) { return "$" + HexText(address); }

std::string ColourText(std::uint16_t word) { return "$" + HexText(word, 4); }
