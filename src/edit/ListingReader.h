#pragma once
// Reading an assembler listing back into colour words: text after the first
// "dc.w" up to a second one, ";" comments dropped, tabs and blanks removed,
// fields split at "," up to the first empty one; an integer text stores its
// low 16 bits, any other field stores 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Field n of text split at delimiter; negative n counts from the end (-1 the last).
std::string GetField(std::string_view text, std::string_view delimiter, std::int32_t n);

// The words of the lines, in order, at most `limit` of them.
std::vector<std::uint16_t> ReadListing(const std::vector<std::string>& lines, std::int32_t limit);
