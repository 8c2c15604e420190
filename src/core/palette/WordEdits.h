#pragma once
// Colour words read from and written into the data buffer (high byte first,
// as the buffer always holds them), and the edits on a span of words that
// "Copy", "Paste", "Swap" and "Reverse" make. Every change to the buffer's
// colour words goes through WriteWords, which says what it wrote: an undo
// record is that range with its words before and after, in word order.
#include <cstdint>
#include <span>
#include <vector>

#include "core/words/ByteArray.h"

// Bytes [address, address + 2 x words) of the buffer.
struct WordRange {
    std::int64_t address = 0;
    std::int32_t words = 0;
    friend bool operator==(const WordRange&, const WordRange&) = default;
};

// The `count` words from byte `address` on (the address may be odd); words
// that would lie outside the data are not read, so fewer may come back.
std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> data, std::int64_t address, std::int32_t count);

// Writes the words from byte `address` on and returns the range written:
// all of them, or the leading ones that lie wholly inside the data when the
// rest would not (none when the address lies outside it).
WordRange WriteWords(std::span<std::uint8_t> data, std::int64_t address, std::span<const std::uint16_t> words);

// The buffer that a listing read with no file loaded makes: its words, high
// byte first, or MaxPaletteLength zero words when it gave none.
ByteArray FreshListingBuffer(std::span<const std::uint16_t> words);

// How many copied words a paste at entry `first` of a palette of `length`
// colours writes: all of them, cut at the palette's end.
std::int32_t PasteCount(std::int32_t copied, std::int32_t first, std::int32_t length);

// The two end words of the span exchanged.
void SwapEnds(std::span<std::uint16_t> words);

// The span in reverse order.
void ReverseWords(std::span<std::uint16_t> words);
