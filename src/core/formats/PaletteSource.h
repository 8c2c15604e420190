#pragma once
// Where a command's palette comes from, by one rule: a save state (its
// colour memory), else a palette file of the format named or its name's
// extension, else an indexed PNG's colour table, else a raw colour-memory
// dump. Each command says which of these it takes; the rule and the reading
// are the same for all.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/CramDump.h"
#include "core/formats/CramLayout.h"
#include "core/formats/PaletteFile.h"

// When an input is read as a raw colour-memory dump.
enum class RawDumps {
    Never,            // a state or a palette file only (put)
    WhenLayoutNamed,  // only when a layout names it, read in one byte order (convert)
    Otherwise,        // whatever is no state and no palette file, read every way that fits (find)
};

struct PaletteSourceRule {
    std::string_view path;                // the input's name, whose extension may name its format
    std::string_view formatName;          // the format named on the command line; empty: by the extension
    std::optional<CramLayout> rawLayout;  // how a raw dump stores its words; unset: recognised
    RawDumps rawDumps = RawDumps::Never;
    bool pngColourTables = false;  // an indexed PNG gives its colour table
};

enum class PaletteSourceKind { SaveState, PaletteFile, PngColourTable, RawDump };

struct PaletteSourceChoice {
    PaletteSourceKind kind = PaletteSourceKind::RawDump;
    PaletteFormat format = PaletteFormat::Bin;  // a palette file's
};

// A command line under which the input is no palette: its format unknown or
// only written. Always a usage error.
struct PaletteSourceError : std::runtime_error {
    PaletteSourceError(bool blamesFormatName, const std::string& reason)
        : std::runtime_error(reason), blamesFormatName(blamesFormatName) {}
    bool blamesFormatName;  // the format named is wrong; else the input's name says no format
};

// What the input is, from its first bytes (16 are enough). A format named
// or, where a layout names a raw dump, a layout named, rules out a state.
// Throws PaletteSourceError.
PaletteSourceChoice ChoosePaletteSource(std::span<const std::uint8_t> start, const PaletteSourceRule& rule);

// The colours: one reading, or for a raw dump read every way that fits,
// one per way; each reading's note is a doubt to tell. RGB colours moved to
// the nearest level are counted.
struct PaletteColours {
    std::vector<CramReading> readings;
    int moved = 0;
    int largestMove = 0;
};

// Reads the whole input as chosen; options serve palette files (and the
// byte order of a raw dump read one way). Throws StateError, CramDumpError
// or PaletteFileError with the reason.
PaletteColours ReadPaletteSource(std::span<const std::uint8_t> bytes, PaletteSourceChoice choice,
                                 const PaletteSourceRule& rule, const ReadOptions& options);

// "3 colours moved to the nearest Mega Drive level, by up to 17 in a
// channel", or empty when none moved.
std::string MovedNote(int moved, int largestMove);

// The format names a rule takes: those of readable formats, and png when
// PNG colour tables are read.
std::vector<std::string> SourceFormatNames(bool pngColourTables);
