#pragma once
// The video chip's colour memory (CRAM: 64 words, four lines of 16) taken
// from a dump: an emulator save state (read by core/state), or a raw dump of
// up to 128 bytes in either byte order, in the console's word layout or one
// of the 9-bit layouts emulators keep.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/formats/CramLayout.h"
#include "core/state/StateError.h"
#include "core/state/VideoState.h"

// One way of reading the dump's words; a raw dump may give several (byte
// orders, layouts), the caller keeps the one that fits its use.
struct CramReading {
    std::string source;                // e.g. "blastem state", "GST state", "raw, big-endian"
    std::vector<std::uint16_t> words;  // up to 64 colour words, 0000BBB0GGG0RRR0
    std::string note;                  // doubt worth telling: a cut state, an ambiguous layout; or empty
};

// A raw dump that cannot be read; a save state's own errors are StateErrors.
struct CramDumpError : StateError {
    using StateError::StateError;
};

// The one reading of a save state: its colour memory, named by its format, and its note.
CramReading StateCramReading(const VideoState& state);

// The colour memory in a raw dump, read every way that fits. rawLayout says
// how it stores its words; unset, it is recognised from the words (the
// console's layout when they fit it, a 9-bit layout when only that fits).
// Throws CramDumpError for a dump that is empty, of odd length, longer than
// 128 bytes, or not in the layout asked for. (Save states: core/state, and
// PaletteSource tells one from a dump.)
std::vector<CramReading> ReadCramDump(std::span<const std::uint8_t> bytes,
                                      std::optional<CramLayout> rawLayout = std::nullopt);

// One reading of a raw dump, for a command that cannot try several: the byte
// order asked for, else the one in which every word fits the layout (big-endian
// when both or, for the console's layout, neither do).
CramReading ReadRawCram(std::span<const std::uint8_t> bytes, CramLayout layout, std::optional<bool> littleEndian);
