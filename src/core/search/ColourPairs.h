#pragma once
// How find compares colours, and its first test over a file: the pairs of
// neighbouring words that could start a match, both colours of the lines and
// different as the console shows them. Kernels for several instruction sets
// run the test (src/core/search/kernels, chosen as the scan's are); the
// word-by-word definition here is what they are held to.
#include <cstdint>

#include "core/colour/ColourWord.h"
#include "core/words/ByteOrder.h"

// The console keeps only a colour's level bits ($0EEE) in colour memory and
// shows nothing else, so a dump's words are sought by those bits alone.
constexpr std::uint16_t SoughtColour(std::uint16_t word) { return word & LevelBits; }
// Games store the bit below each level too ($0FFF for white, 4-bit channel
// values); the console drops it, so it is dropped from the file's words. A
// word with any of the top four bits set is no colour a game stores (code,
// $FFFF padding), and equals no sought colour.
constexpr std::uint16_t FileColourBits = 0xFEEE;
constexpr std::uint16_t FileColour(std::uint16_t word) { return word & FileColourBits; }

// A set of colours, a bit each: bit r of byBlueGreen[b * 8 + g] for the
// colour of levels r, g and b (a layout the kernels look up with byte shuffles).
struct ColourSet {
    alignas(64) std::uint8_t byBlueGreen[64] = {};
    void Add(std::uint16_t colour) {
        byBlueGreen[(colour >> 9 & 7) * 8 + (colour >> 5 & 7)] |= std::uint8_t(1u << (colour >> 1 & 7));
    }
    // word as FileColour gives it: one with a top bit set is in no set.
    bool Has(std::uint16_t word) const {
        return word < 0x1000 && (byBlueGreen[(word >> 9 & 7) * 8 + (word >> 5 & 7)] >> (word >> 1 & 7) & 1);
    }
};

// Whether the words at p and p + 2 could start a match.
inline bool SoughtPair(const std::uint8_t* p, const ColourSet& set, bool little) {
    const std::uint16_t a = FileColour(LoadWord(p, little)), b = FileColour(LoadWord(p + 2, little));
    return a != b && set.Has(a) && set.Has(b);
}

using PairVisit = void (*)(void* context, std::int64_t at);
// Calls visit(context, at) for each at = from, from + 2, ... below limit whose
// pair is sought, in order, as far as the kernel goes with whole blocks; the
// bytes of base are readable from `from` up to end. Returns where it stopped:
// the pairs from there on are the caller's.
using FindPairsFunction = std::int64_t (*)(const std::uint8_t* base, std::int64_t from, std::int64_t limit,
                                           std::int64_t end, const ColourSet& set, bool little, PairVisit visit,
                                           void* context);
