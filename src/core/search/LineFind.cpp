#include "core/search/LineFind.h"

#include <algorithm>
#include <cstring>

#include "core/words/ByteOrder.h"

namespace {

constexpr int kFilterBits = 16;

inline std::uint32_t Hash(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kFilterBits); }

inline std::uint16_t Raw(std::uint16_t word, bool little) {
    // The word's two bytes as a native 16-bit load from the file sees them.
    return little ? word : SwapBytes(word);
}

inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::uint32_t KeyOf(const std::uint16_t* raw, int gram) {
    if (gram == 1) return raw[0];
    std::uint32_t v;
    std::memcpy(&v, raw, 4);
    return v;
}

}  // namespace

LineFinder::LineFinder(const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options)
    : options_(options), filter_((std::size_t(1) << kFilterBits) / 64, 0) {
    options_.minLength = std::max(options_.minLength, 1);
    int shortest = options_.minLength;
    for (const auto& line : lines) {
        LineResult result;
        result.line.assign(line.begin(), line.begin() + std::min<std::size_t>(line.size(), 16));
        result.blank = result.line.empty() ||
                       std::all_of(result.line.begin(), result.line.end(), [&](auto w) { return w == result.line[0]; });
        std::vector<std::uint16_t> raw;
        for (auto w : result.line) raw.push_back(Raw(w, options_.littleEndian));
        const int minimum = std::min<int>(options_.minLength, int(result.line.size()));
        if (!result.blank) shortest = std::min(shortest, minimum);
        minimum_.push_back(minimum);
        raw_.push_back(std::move(raw));
        results_.push_back(std::move(result));
    }
    gram_ = shortest >= 2 ? 2 : 1;
    step_ = shortest - gram_ + 1;
    for (int l = 0; l < int(raw_.size()); ++l) {
        if (results_[l].blank) continue;
        for (int i = 0; i + gram_ <= int(raw_[l].size()); ++i) {
            const std::uint32_t key = KeyOf(&raw_[l][i], gram_);
            pairs_.push_back({key, l, i});
            filter_[Hash(key) / 64] |= std::uint64_t(1) << (Hash(key) % 64);
        }
    }
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

void LineFinder::Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from,
                        std::int64_t to) {
    if (pairs_.empty()) return;
    const std::int64_t end = byteOffset + std::int64_t(bytes.size());
    const std::int64_t stride = 2 * step_;
    // The first sample point at or after from: a multiple of the stride.
    std::int64_t sample = (std::max<std::int64_t>(from, 0) + stride - 1) / stride * stride;
    const std::int64_t last = std::min(to, end - 2 * gram_);  // the key must lie inside the bytes
    const std::uint8_t* base = bytes.data() - byteOffset;
    for (; sample <= last && sample < to; sample += stride) {
        const std::uint32_t key = gram_ == 2 ? Load32(base + sample) : Load16(base + sample);
        const std::uint32_t h = Hash(key);
        if (!(filter_[h / 64] >> (h % 64) & 1)) continue;
        auto range = std::equal_range(pairs_.begin(), pairs_.end(), Pair{key, 0, 0},
                                      [](const Pair& a, const Pair& b) { return a.key < b.key; });
        for (auto it = range.first; it != range.second; ++it) Grow(bytes, byteOffset, sample, *it);
    }
}

void LineFinder::Grow(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t sample,
                      const Pair& pair) {
    const std::vector<std::uint16_t>& raw = raw_[pair.line];
    const std::uint8_t* base = bytes.data() - byteOffset;
    const std::int64_t end = byteOffset + std::int64_t(bytes.size());
    int left = 0;
    while (pair.index - left > 0 && sample - 2 * (left + 1) >= byteOffset &&
           Load16(base + sample - 2 * (left + 1)) == raw[pair.index - left - 1])
        ++left;
    int right = 0;
    const int after = pair.index + gram_;
    while (after + right < int(raw.size()) && sample + 2 * (gram_ + right) + 2 <= end &&
           Load16(base + sample + 2 * (gram_ + right)) == raw[after + right])
        ++right;
    const int length = left + gram_ + right;
    const std::int64_t start = sample - 2 * left;
    // Report a match from the first sample point inside it only.
    if (length < minimum_[pair.line] || sample - 2 * step_ >= start) return;
    Record(pair.line, LineMatch{start, pair.index - left, length});
}

void LineFinder::Record(int line, const LineMatch& match) {
    LineResult& result = results_[line];
    if (match.length < result.bestLength) return;
    if (match.length > result.bestLength) {
        result.bestLength = match.length;
        result.count = 0;
        result.matches.clear();
    }
    ++result.count;
    if (result.matches.size() < options_.maxAddresses) result.matches.push_back(match);
}

std::vector<LineResult> FindLines(std::span<const std::uint8_t> bytes,
                                  const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options) {
    LineFinder finder(lines, options);
    finder.Search(bytes, 0, 0, std::int64_t(bytes.size()));
    return finder.Results();
}
