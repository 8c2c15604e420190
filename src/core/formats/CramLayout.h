#pragma once
// How a dump stores the video chip's colour words. The console's own layout
// is 0000BBB0GGG0RRR0; emulators in the Genesis Plus family keep the same
// levels packed into the low nine bits instead, three bits a channel, in one
// of two orders: BBBGGGRRR (Genesis Plus GX) or RRRGGGBBB (mednafen, and the
// Genesis Plus it grew from).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CramLayout { Md, Bgr9, Rgb9 };

// "md", "bgr9", "rgb9": the names the command line takes, in that order.
const std::vector<std::string>& CramLayoutNames();
std::optional<CramLayout> CramLayoutFromName(std::string_view name);
// How a reading says which layout it used, e.g. "9-bit BBBGGGRRR".
std::string_view CramLayoutText(CramLayout layout);

// Whether a stored word can be a colour in the layout: spare bits clear.
bool FitsLayout(std::uint16_t stored, CramLayout layout);
// The colour word 0000BBB0GGG0RRR0 for a stored word that fits the layout.
std::uint16_t ColourWordOf(std::uint16_t stored, CramLayout layout);
// The stored word for a colour word (its spare bits ignored).
std::uint16_t StoredWordOf(std::uint16_t colourWord, CramLayout layout);
