#pragma once
// How a line stands in a file when no match holds two of its differing
// colours side by side: the most of its colours in place at any address,
// neighbours or not, so that find never says fewer are in place than are.
// Most often the line is mostly one word (a blank line of colour memory) and
// the file holds stretches of that word (padding), where all those colours
// are in place at every address.
//
// Linear whatever the line and the file: a stretch of one word is told once,
// wherever it ends, and the other addresses are counted sixteen at a time,
// only where enough words of the file are colours of the lines.
#include <cstdint>
#include <span>
#include <vector>

#include "core/search/LineFind.h"

struct LineStanding {
    int best = 0;  // most colours in place at one address when at least the minimum, else 0
    // The stretches of one repeated word at least a line long that put the most
    // colours in place (padding of them at every address inside).
    int padding = 0;
    std::uint16_t word = 0;      // the stretches' word, as read from the file
    std::int64_t stretches = 0;  // how many
    std::int64_t bytes = 0;      // their bytes in all
    std::int64_t first = 0;      // where the first one starts
    // When no stretch has best colours in place: the first address (where
    // colour 0 would lie) with that many, which ones, and how many have as many.
    std::int64_t address = 0;
    std::uint16_t inPlace = 0;
    std::int64_t count = 0;
    friend bool operator==(const LineStanding&, const LineStanding&) = default;
};

class StandingFinder {
public:
    StandingFinder(const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options);
    // As LineFinder::Search: windows starting in [from, to), in file order.
    void Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from, std::int64_t to);
    // After the last Search: the stretches running to the end are told first.
    std::vector<LineStanding> Results();

private:
    struct Line {
        std::vector<std::uint16_t> colours;  // as they show
        std::vector<std::uint16_t> raw;      // as they lie in the file
        int minimum = 1;
        LineStanding standing;
    };
    struct Run {
        std::int64_t start = -1;  // where the run under way starts, -1 before the first word
        std::int64_t end = 0;     // just past the last word looked at
        std::uint16_t word = 0;   // its word as loaded
    };
    void Runs(Run& run, const std::uint8_t* base, std::int64_t at, std::int64_t limit);
    void Boundary(Run& run, const std::uint8_t* base, std::int64_t at);
    void CloseRun(const Run& run, std::int64_t end);
    void Windows(const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at, std::int64_t to);
    void Block(const std::uint8_t* base, std::int64_t at);
    std::uint16_t InPlace(const Line& line, const std::uint8_t* base, std::int64_t begin, std::int64_t end,
                          std::int64_t at) const;
    void Record(Line& line, const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at,
                int count);

    FindOptions options_;
    std::vector<Line> lines_;
    std::vector<std::uint64_t> member_;  // bit per 16-bit load: a colour of some line
    int shortest_ = 16;                  // words in the shortest line
    int longest_ = 0;                    // and in the longest
    int fewest_ = 16;                    // the smallest minimum
    Run runs_[2];                        // even and odd addresses
};

// Every line in one buffer.
std::vector<LineStanding> StandLines(std::span<const std::uint8_t> bytes,
                                     const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options);
