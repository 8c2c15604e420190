#pragma once
// What a run of colour words looks like, gathered word by word, and how much
// it looks like a palette. Kept incremental so a run may cross any number of
// read windows without being held in memory.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/colour/ColourWord.h"

struct RunFeatures {
    std::int64_t length = 0;       // words in the run
    std::int64_t changes = 0;      // neighbours that differ
    std::int64_t steps = 0;        // sum over neighbours of the largest channel step (levels 0..7)
    std::int64_t zeroEntries = 0;  // times the run goes to $0000 from another word (or starts there)
    std::uint16_t first = 0;       // the run's first word, big-endian value
    std::uint16_t last = 0;        // the run's last word
    // Colours met but $0000, indexed by ColourIndex: seen[i] == mark when
    // colour i is in this run. Marking is a plain store, so marks in a row do
    // not wait on each other, and a new run needs no clearing.
    std::uint8_t mark = 0;
    alignas(64) std::uint8_t seen[1024] = {};

    void Start(std::uint16_t word);
    void Add(std::uint16_t word);  // inline below: called once a word
    // The run goes on with the words of next, a run begun right after this
    // one's last word: the features become those of the two as one run.
    void Append(const RunFeatures& next);
    // n more copies of the last word.
    void Repeat(std::int64_t n) { length += n; }
    void See(unsigned index) { seen[index & 1023] = mark; }
    // Different colour words in the run; counts the whole table, so ask once.
    std::int32_t Distinct() const;
};

// A number below 1024 for each colour word, different for different words:
// 120 x blue + 0GGG0RRR (at most $77), which a vector unit works out in
// three instructions whatever the byte order.
inline unsigned ColourIndex(std::uint16_t word) { return ((word >> 1) & 0x77u) + 120u * ((word >> 9) & 7u); }

// 0..100: how much the run looks like a palette (see the README for the terms).
int PaletteScore(const RunFeatures& run, std::int32_t distinct);

// The largest of the three channel steps from one colour word to another, 0..7.
inline int LargestStep(std::uint16_t from, std::uint16_t to) {
    const int dr = std::abs(LevelOf(to, 0) - LevelOf(from, 0));
    const int dg = std::abs(LevelOf(to, 1) - LevelOf(from, 1));
    const int db = std::abs(LevelOf(to, 2) - LevelOf(from, 2));
    return std::max({dr, dg, db});
}

// Without branches: in tile data the next word is as often equal as not.
inline void RunFeatures::Add(std::uint16_t word) {
    ++length;
    changes += word != last;
    zeroEntries += (word == 0) & (last != 0);
    steps += LargestStep(last, word);
    See(ColourIndex(word));
    last = word;
}
