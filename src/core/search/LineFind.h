#pragma once
// Where the lines of a colour dump lie in a file, colour by colour: for each
// line, the addresses where the most of its colours are in place (all of them
// for a whole copy; distinct colours count first, since a line's unused
// entries repeat $0000), and which colours those are. Colour memory is alive
// (games cycle some colours and fade whole lines), so every matching colour
// counts, not only the longest unbroken stretch.
//
// A match needs two neighbouring colours in place that differ: that is what
// tells a line from padding or a run of one word, and it keeps the search
// linear. Every pair of neighbouring file words that differ and are both
// colours of the lines (ColourPairs.h, tested many at a time) is looked up
// among the lines' such pairs, and each match is counted from its first pair
// only, so a match is looked at once however many pairs it holds. Colours
// are compared as the console shows them (SoughtColour, FileColour). Lines are
// 16 words at most, so a window of the file needs only 32 bytes of its
// neighbours on each side.
#include <cstdint>
#include <span>
#include <vector>

#include "core/search/ColourPairs.h"

// A uniform change of levels a game applies to a whole line: a fade to black
// takes every channel some levels down (never below 0), a dimming halves them.
struct LevelChange {
    enum Kind : std::uint8_t { Same, Down, Halved };
    Kind kind = Same;
    int levels = 0;  // Down: how many levels
    friend bool operator==(const LevelChange&, const LevelChange&) = default;
};
// The colour a stored colour shows as after the change; a word that is not a
// colour gives a word no colour equals.
std::uint16_t ApplyChange(LevelChange change, std::uint16_t word);

struct FindOptions {
    int minColours = 8;              // fewest colours in place that count as a match
    bool littleEndian = false;       // the searched file stores words low byte first
    bool odd = false;                // odd addresses too
    std::size_t maxAddresses = 100;  // matches kept per line; all are counted
};

// A line to look for, as it shows after a change of levels.
struct FindPattern {
    std::vector<std::uint16_t> words;  // up to 16, high byte first; only their level bits are sought
    LevelChange change;                // what the file's colours go through first
};

struct LineMatch {
    std::int64_t address = 0;   // where the line's colour 0 would lie (before the file at its start)
    std::uint16_t inPlace = 0;  // bit i: colour i is in place
    bool cycled = false;        // the colours that differ are the line's own in another order
    std::uint16_t stray = 0;    // bit i: colour i is in place once the file word's bit below each level is dropped
    friend bool operator==(const LineMatch&, const LineMatch&) = default;
};

struct LineResult {
    bool sought = false;             // the line has two neighbouring colours that differ
    int best = 0;                    // colours in place at the best matches, 0 for no match
    int distinct = 0;                // distinct colours in place there: the best have the most, then the most colours
    std::int64_t count = 0;          // matches with that many
    std::vector<LineMatch> matches;  // up to maxAddresses of them (the first found), by address
};

constexpr std::int64_t FindMargin = 32;  // bytes of context a window needs on each side

class LineFinder {
public:
    LineFinder(const std::vector<FindPattern>& patterns, const FindOptions& options);
    // Looks at the word pairs starting in [from, to) of the file; bytes hold
    // the file from byteOffset on and must reach FindMargin bytes past both
    // ends where the file has them. Windows must be given in file order.
    void Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from, std::int64_t to);
    std::vector<LineResult> Results() const;

private:
    struct Entry {
        std::uint32_t key;
        int pattern;
        int index;
    };
    // The patterns that share a change of levels, and their pairs.
    struct Group {
        LevelChange change;
        std::vector<Entry> entries;         // sorted by key
        std::vector<std::uint64_t> filter;  // bit per key hash: some pattern has it
    };
    void Look(const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at);
    void Check(const Group& group, const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at,
               const Entry& entry);
    std::uint16_t Value(const std::uint8_t* p) const;
    static bool Cycled(const std::vector<std::uint16_t>& words, const std::vector<std::uint16_t>& raw,
                       const std::uint16_t* shown, std::uint16_t inPlace);

    FindOptions options_;
    std::vector<std::vector<std::uint16_t>> words_;  // per pattern: its colours as they show
    std::vector<std::vector<std::uint16_t>> raw_;    // per pattern: as they lie in the file, unchanged patterns only
    std::vector<std::uint16_t> edges_;               // per pattern: bit i when colours i and i+1 differ
    std::vector<int> minimum_;                       // per pattern: colours in place that count
    std::vector<LineResult> results_;
    std::vector<Group> groups_;
    ColourSet colours_;  // the file's colours that can show as a colour of some line
};

// Every pattern in one buffer.
std::vector<LineResult> FindLines(std::span<const std::uint8_t> bytes, const std::vector<FindPattern>& patterns,
                                  const FindOptions& options);
