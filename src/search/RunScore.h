#pragma once
// What a run of colour words looks like, gathered word by word, and how much
// it looks like a palette. Kept incremental so a run may cross any number of
// read windows without being held in memory.
#include <cstdint>

struct RunFeatures {
    std::int64_t length = 0;       // words in the run
    std::int64_t changes = 0;      // neighbours that differ
    std::int64_t steps = 0;        // sum over neighbours of the largest channel step (levels 0..7)
    std::int64_t zeroEntries = 0;  // times the run goes to $0000 from another word (or starts there)
    std::uint16_t last = 0;        // the run's last word, big-endian value
    // Colours met, indexed by their nine level bits: seen[i] == mark when
    // colour i is in this run. Marking is a plain store, so marks in a row do
    // not wait on each other, and a new run needs no clearing.
    std::uint8_t mark = 0;
    alignas(32) std::uint8_t seen[512] = {};

    void Start(std::uint16_t word);
    void Add(std::uint16_t word);
    // n more copies of the last word.
    void Repeat(std::int64_t n) { length += n; }
    void See(unsigned index) { seen[index & 511] = mark; }
    // Different colour words in the run.
    std::int32_t Distinct() const;
};

// The nine level bits of a colour word: red, green, blue, three bits each.
inline unsigned ColourIndex(std::uint16_t word) {
    return ((word >> 1) & 7u) | ((word >> 2) & 0x38u) | ((word >> 3) & 0x1C0u);
}

// 0..100: how much the run looks like a palette (see the README for the terms).
int PaletteScore(const RunFeatures& run);
