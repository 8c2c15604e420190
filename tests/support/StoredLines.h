#pragma once
// Lines of colours made up for the finder's tests, and files that store them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/search/LineFind.h"
#include "core/words/ByteOrder.h"

using LineWords = std::vector<std::uint16_t>;

// Sixteen colours of no simple pattern, different for each seed.
inline LineWords MadeUpColours(int seed) {
    LineWords w;
    for (int i = 0; i < 16; ++i) w.push_back(std::uint16_t((0x0246 * seed + 0x0A4E * i + 0x0062 * i * i) & 0x0EEE));
    return w;
}

inline LineWords Joined(const std::vector<LineWords>& lines) {
    LineWords all;
    for (const LineWords& l : lines) all.insert(all.end(), l.begin(), l.end());
    return all;
}

inline LineWords Shown(const LineWords& words, LevelChange change) {
    LineWords out;
    for (auto w : words) out.push_back(ApplyChange(change, w));
    return out;
}

// size bytes of 0xFF (no colour word) with the lines stored at their addresses.
inline std::vector<std::uint8_t> FileStoring(const std::vector<std::pair<std::size_t, LineWords>>& stored,
                                             bool little = false, std::size_t size = 8192) {
    std::vector<std::uint8_t> bytes(size, 0xFF);
    for (const auto& [at, words] : stored)
        for (std::size_t i = 0; i < words.size(); ++i) StoreWord(bytes.data() + at + 2 * i, words[i], little);
    return bytes;
}

// A dc.w listing of the words, 16 a row.
inline std::vector<std::uint8_t> ListingOf(const LineWords& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "$%04X", words[i]);
        text += (i % 16 == 0 ? "dc.w " : ",") + std::string(word) + (i % 16 == 15 ? "\n" : "");
    }
    return {text.begin(), text.end()};
}
