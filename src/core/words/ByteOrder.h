#pragma once
// A colour word's two bytes in a file, in either order. Every reader and
// writer of words in bytes goes through these, so "little" means the same
// thing everywhere: the low byte stored first.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::uint16_t SwapBytes(std::uint16_t word) { return static_cast<std::uint16_t>((word >> 8) | (word << 8)); }

constexpr std::uint16_t LoadWord(const std::uint8_t* p, bool little) {
    return little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

constexpr void StoreWord(std::uint8_t* p, std::uint16_t word, bool little) {
    p[little ? 1 : 0] = static_cast<std::uint8_t>(word >> 8);
    p[little ? 0 : 1] = static_cast<std::uint8_t>(word);
}

// Every whole word of bytes; a last odd byte is left out.
inline std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes, bool little) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadWord(bytes.data() + 2 * i, little);
    return words;
}

inline std::vector<std::uint8_t> BytesFromWords(std::span<const std::uint16_t> words, bool little) {
    std::vector<std::uint8_t> bytes(2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) StoreWord(bytes.data() + 2 * i, words[i], little);
    return bytes;
}
