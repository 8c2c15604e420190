#pragma once
// Where the lines of a colour dump lie in a file: for each line, every
// address where it occurs whole, and where it does not, the longest partial
// matches (at least minLength consecutive words of the line, in place). Each
// line is matched on its own, since a game may keep its lines anywhere.
//
// The file is sampled every few words: a match of at least minLength words
// always covers a sampled pair of words, which is looked up among the lines'
// pairs and then grown both ways. Lines are 16 words at most, so a window of
// the file needs only 32 bytes of its neighbours on each side.
#include <cstdint>
#include <span>
#include <vector>

struct FindOptions {
    int minLength = 8;
    bool littleEndian = false;       // the searched file stores words low byte first
    std::size_t maxAddresses = 100;  // matches kept per line; all are counted
};

struct LineMatch {
    std::int64_t address = 0;  // byte offset of the first matching word
    int first = 0;             // index in the line of that word
    int length = 0;            // words matched
    friend bool operator==(const LineMatch&, const LineMatch&) = default;
};

struct LineResult {
    std::vector<std::uint16_t> line;  // the words sought, high byte first
    bool blank = false;               // one repeated word: not sought
    int bestLength = 0;               // longest match found, 0 for none
    std::int64_t count = 0;           // matches of that length
    std::vector<LineMatch> matches;   // the first maxAddresses of them, by address
    bool Whole() const { return bestLength > 0 && bestLength == int(line.size()); }
};

constexpr std::int64_t FindMargin = 32;  // bytes of context a window needs on each side

class LineFinder {
public:
    // lines: up to 16 words each.
    LineFinder(const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options);
    // Looks at the sample points in [from, to) of the file; bytes hold the file
    // from byteOffset on and must reach FindMargin bytes past both ends where the
    // file has them. Windows must be given in file order.
    void Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from, std::int64_t to);
    const std::vector<LineResult>& Results() const { return results_; }

private:
    struct Pair {
        std::uint32_t key;
        int line;
        int index;
    };
    void Grow(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t sample, const Pair& pair);
    void Record(int line, const LineMatch& match);

    FindOptions options_;
    std::vector<LineResult> results_;
    std::vector<std::vector<std::uint16_t>> raw_;  // line words as they lie in the file
    std::vector<int> minimum_;                     // per line: min(minLength, line length)
    int gram_ = 2;                                 // words per looked-up key
    std::int64_t step_ = 1;                        // words between sample points
    std::vector<Pair> pairs_;                      // sorted by key
    std::vector<std::uint64_t> filter_;            // bit per key hash: some line has it
};

// Every line in one buffer.
std::vector<LineResult> FindLines(std::span<const std::uint8_t> bytes,
                                  const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options);
