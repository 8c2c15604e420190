#pragma once
// The number syntax of every numeric field and of the listing: optional
// leading blanks, one optional sign, then decimal digits (signed 32-bit
// range) or a hexadecimal number after "$", "x", "X", "0x" or "0X" with at
// most eight significant digits, read as 32-bit two's complement. Nothing
// may follow the digits.
#include <cstdint>
#include <string>
#include <string_view>

// The trying conversion: true and the value, or false and value untouched.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// The raising conversion: throws EConvertError with
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Upper-case hexadecimal digits, no prefix, at least minDigits digits.
std::string HexText(std::uint64_t value, int minDigits = 1);
// "$1F2A0": a byte offset as the window's address field and labels show it.
std::string AddressText(std::uint64_t address);
// "$0EEE": a colour word as the listing writes it.
std::string ColourText(std::uint16_t word);

// A number field left blank: empty, or "$" alone; reading it takes the
// field's default.
constexpr bool IsBlankNumber(std::string_view text) { return text.empty() || text == "$"; }

// The characters the number fields let through as typed: backspace, "$",
// digits and hexadecimal letters.
constexpr bool PassesNumberKey(char16_t key) {
    return key == 8 || key == u'$' || (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F') ||
           (key >= u'a' && key <= u'f');
}
