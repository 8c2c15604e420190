#pragma once
// A palette as a table of its colours, as emulators' palette viewers show
// it: for each colour its index, the byte offset of its word, the word, and
// the #RRGGBB it shows as. For people (aligned columns), and for programs
// (JSON, CSV), where offsets are decimal.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ColourTableStyle { Table, Json, Csv };

// "table", "json" or "csv".
std::optional<ColourTableStyle> ColourTableStyleFromName(std::string_view name);

// The words, the first of them at byte offset `first`, the next two bytes on;
// colours under the brightness mode.
std::string WriteColourTable(std::span<const std::uint16_t> words, std::int64_t first, int mode,
                             ColourTableStyle style);

// "#74ACFF": a colour word as it shows under a brightness mode.
std::string RgbText(std::uint16_t word, int mode);
