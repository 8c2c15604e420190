#pragma once
// What find tells about a colour dump and a file, every decision made: which
// reading of the dump to trust, whether the file seems to be in the other byte
// order, where each line lies (whole, mostly in place, faded or dimmed), which
// of equal matches comes first, and where a whole line starts.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/formats/CramDump.h"
#include "core/search/FileSearch.h"

constexpr std::size_t MaxFindLines = 256;  // a dump of more is refused: colour memory is 4 lines

struct FindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FindHit {
    std::int64_t address = 0;  // where the line's colour `first` lies
    int first = 0;             // 0 unless the line would start before the file
    int length = 0;            // words of the line from there that lie in the file
    std::vector<int> differ;   // colours not in place
    bool cycled = false;       // those are the line's own colours in another order
    std::vector<int> stray{};  // colours in place whose file words hold bits the console ignores
    friend bool operator==(const FindHit&, const FindHit&) = default;
};

struct LineAnswer {
    enum Kind { NotSought, Whole, InPlace, Changed, Nowhere };
    std::vector<std::uint16_t> words;  // as the dump stores them
    std::vector<int> stray;            // colours holding bits the console ignores, sought without them
    Kind kind = Nowhere;
    LevelChange change;         // Changed: what the file's colours went through
    int inPlace = 0;            // colours in place at each hit
    int distinct = 0;           // distinct colours among them
    std::int64_t count = 0;     // hits with that many, all counted
    std::vector<FindHit> hits;  // the best first: cycled, next to the other lines' hits, then by address
    LineStanding standing;      // Nowhere: the most colours in place anywhere, neighbours or not
    bool Found() const { return kind == Whole || kind == InPlace || kind == Changed; }
};

struct FindAnswer {
    std::string source;         // the reading of the dump used, e.g. "raw, big-endian"
    std::string note;           // that reading's doubt, or empty
    bool littleEndian = false;  // the byte order the file was found in
    bool fileSwapped = false;   // that is the other order from the one asked
    int minColours = 8;         // fewest colours in place that count
    std::int64_t fileSize = -1; // -1 when not known (a pipe)
    std::vector<LineAnswer> lines;
    bool AnyFound() const;
};

// The readings of one dump (as ReadCramDump gives them, or one palette). Of a
// raw dump's readings the ones with the most colour words are tried; a dump
// whose words are mostly not colours in any reading, or that gives more than
// MaxFindLines lines, is refused with FindError. Passes over the file after
// the first run only when needed (nothing whole: the other byte order; lines
// not found: changes of levels, then how they stand) and only on a file that
// can be read again; one read once tells how every line stands in its pass.
FindAnswer FindDump(const InputFile& file, const std::vector<CramReading>& readings, const FindOptions& options,
                    const Progress& progress = {});

// The same for a dump already in memory and a file in memory (tests, tools).
FindAnswer FindDumpIn(std::span<const std::uint8_t> file, const std::vector<CramReading>& readings,
                      const FindOptions& options);
