/*
 * Copies 16-bit words between a byte buffer and word vectors, sizes pastes and reorders spans in
 * place. Reading and writing both take their count from WordsInside before touching a byte, so an
 * address outside the data gives zero words and their loops never run.
 */
#include "core/palette/WordEdits.h"

#include <algorithm>
#include <utility>

#include "core/words/WordAccess.h"
#include "core/palette/PaletteLength.h"

namespace {
// How many of `count` words from address lie wholly inside the data.
std::int32_t WordsInside(std::size_t size, std::int64_t address, std::int32_t count) {
    // The upper bound is at least 0 even for an outside address, as clamp requires; a negative
    // count becomes 0.
    return std::clamp(count, 0, WordsAvailable(size, address));
}
}  // namespace

std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> data, std::int64_t address, std::int32_t count) {
    std::vector<std::uint16_t> words(static_cast<std::size_t>(WordsInside(data.size(), address, count)));
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadWordAt(data.data() + address, std::int32_t(2 * i));
    return words;
}

WordRange WriteWords(std::span<std::uint8_t> data, std::int64_t address, std::span<const std::uint16_t> words) {
    // Capped before narrowing, since a larger size would not survive the cast to 32 bits.
    const std::int32_t fits = std::int32_t(std::min<std::size_t>(words.size(), INT32_MAX));
    const std::int32_t count = WordsInside(data.size(), address, fits);
    for (std::int32_t i = 0; i < count; ++i) WriteWordAt(data.data() + address, 2 * i, words[std::size_t(i)]);
    return {address, count};
}

ByteArray FreshListingBuffer(std::span<const std::uint16_t> words) {
    ByteArray buffer(2 * (words.empty() ? std::size_t(MaxPaletteLength) : words.size()), 0);
    WriteWords(buffer, 0, words);
    return buffer;
}

std::int32_t PasteCount(std::int32_t copied, std::int32_t first, std::int32_t length) {
    // With 16 copied, first 60 and length 64 this gives 4; a first beyond the length gives 0, not
    // a negative count.
    return std::max(0, std::min(copied, length - first));
}

void SwapEnds(std::span<std::uint16_t> words) {
    if (words.size() >= 2) std::swap(words.front(), words.back());
}

void ReverseWords(std::span<std::uint16_t> words) { std::reverse(words.begin(), words.end()); }
