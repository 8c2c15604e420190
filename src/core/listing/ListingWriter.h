#pragma once
// The palette as assembler text: "dc.w " lines of at most sixteen "$XXXX"
// words separated by ",", CR LF between lines and none after the last.
#include <cstdint>
#include <string>
#include <vector>

std::string WriteListing(const std::vector<std::uint16_t>& words);
// The same lines with the line ends of a text file or a terminal: LF alone.
std::string WriteListingLines(const std::vector<std::uint16_t>& words);

// Where the five characters of colour `index` start in that listing, for a
// text control whose line break counts `breakLength` characters (2 for
// CR LF, 1 where the control keeps one character per break).
int ListingSelStart(int index, int breakLength);
