#pragma once
// Reading an assembler listing back into colour words: text after the first
// "dc.w" up to a second one, ";" comments dropped, tabs and blanks removed,
// fields split at "," up to the first empty one; an integer text stores its
// low 16 bits, any other field stores 0.
#include <cstdint>
#include <string>
#include <vector>

// The words of the lines, in order, at most `limit` of them.
std::vector<std::uint16_t> ReadListing(const std::vector<std::string>& lines, std::int32_t limit);
