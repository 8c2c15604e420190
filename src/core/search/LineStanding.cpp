#include "core/search/LineStanding.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/words/ByteOrder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// A word's two bytes as a native 16-bit load sees them, and back.
inline std::uint16_t Raw(std::uint16_t word, bool little) { return little ? word : SwapBytes(word); }

constexpr int kWindows = 16;                        // counted at once
constexpr std::int64_t kBlockBytes = 2 * kWindows;  // their starts
constexpr std::int64_t kReach = 64;                 // bytes the sixteen windows of 16 words span, and one word
constexpr std::int64_t kPart = 16 << 10;            // bytes of window starts looked at in one go

}  // namespace

StandingFinder::StandingFinder(const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options)
    : options_(options), member_(65536 / 64, 0) {
    std::vector<bool> colour(0x1000, false);
    for (const auto& words : lines) {
        Line line;
        for (std::size_t i = 0; i < std::min<std::size_t>(words.size(), 16); ++i) {
            line.colours.push_back(SoughtColour(words[i]));
            line.raw.push_back(Raw(line.colours.back(), options.littleEndian));
            colour[line.colours.back()] = true;
        }
        const int n = int(line.colours.size());
        line.minimum = std::max(1, std::min(options.minColours, n));
        shortest_ = std::min(shortest_, n);
        longest_ = std::max(longest_, n);
        fewest_ = std::min(fewest_, line.minimum);
        lines_.push_back(std::move(line));
    }
    // Each colour as the file may store it: with or without the bit below each level.
    for (std::uint16_t word = 0; word < 0x1000; ++word) {
        if (!colour[FileColour(word)]) continue;
        const std::uint16_t load = Raw(word, options.littleEndian);
        member_[load / 64] |= std::uint64_t(1) << (load % 64);
    }
}

void StandingFinder::Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from,
                            std::int64_t to) {
    if (lines_.empty() || longest_ == 0) return;
    const std::int64_t begin = byteOffset;
    const std::int64_t end = byteOffset + std::int64_t(bytes.size());
    const std::uint8_t* base = bytes.data() - byteOffset;
    for (int phase = 0; phase < (options_.odd ? 2 : 1); ++phase) {
        std::int64_t at = std::max<std::int64_t>(from, 0);
        if ((at & 1) != phase) ++at;
        // At the file's start, the windows whose first colours lie before it.
        if (begin == 0 && from <= 0) Windows(base, begin, end, phase - 2 * (longest_ - 1), at);
        // A little at a time, so that the windows are counted while the runs' bytes are in the cache.
        for (std::int64_t part = at; part < to; part += kPart) {
            const std::int64_t partEnd = std::min(to, part + kPart);
            Runs(runs_[phase], base, part, std::min(partEnd, end - 3));
            Windows(base, begin, end, part, partEnd);
        }
    }
}

void StandingFinder::Runs(Run& run, const std::uint8_t* base, std::int64_t at, std::int64_t limit) {
    if (at >= limit) return;
    if (run.start < 0) {
        run.start = at;
        run.word = Load16(base + at);
    }
#if defined(__SSE2__)
    for (; at + 14 < limit; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at + 2));
        unsigned bits = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(a, b))) & 0x5555u;
        if (bits == 0) continue;
        if (shortest_ < 8) {
            for (; bits; bits &= bits - 1) Boundary(run, base, at + std::countr_zero(bits));
            continue;
        }
        // Runs between two of these eight pairs are shorter than any line: only the ends count.
        const std::int64_t ends = at + std::countr_zero(bits) + 2;
        if (ends - run.start >= 2 * shortest_) CloseRun(run, ends);
        run.start = at + (31 - std::countl_zero(bits)) + 2;
        run.word = Load16(base + run.start);
    }
#endif
    for (; at < limit; at += 2)
        if (Load16(base + at) != Load16(base + at + 2)) Boundary(run, base, at);
    run.end = at + 2;
}

// The words at `at` and `at + 2` differ: the run under way ends with the first.
void StandingFinder::Boundary(Run& run, const std::uint8_t* base, std::int64_t at) {
    CloseRun(run, at + 2);
    run.start = at + 2;
    run.word = Load16(base + at + 2);
}

void StandingFinder::CloseRun(const Run& run, std::int64_t end) {
    const std::int64_t words = (end - run.start) / 2;
    if (words < shortest_) return;
    const std::uint16_t word = Raw(run.word, options_.littleEndian);
    // At odd addresses a word of two equal bytes lies over the same bytes as
    // the run at even ones, already told.
    if ((run.start & 1) && (word >> 8) == (word & 0xFF)) return;
    const std::uint16_t shows = FileColour(word);
    for (Line& line : lines_) {
        if (words < std::int64_t(line.colours.size())) continue;
        const int many = int(std::count(line.colours.begin(), line.colours.end(), shows));
        LineStanding& s = line.standing;
        if (many == 0 || many < s.padding || (many == s.padding && word != s.word)) continue;
        if (many > s.padding) s = {s.best, many, word, 0, 0, run.start, s.address, s.inPlace, s.count};
        ++s.stretches;
        s.bytes += end - run.start;
        s.first = std::min(s.first, run.start);
    }
}

void StandingFinder::Windows(const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at,
                             std::int64_t to) {
    while (at < to) {
        if (at >= begin && at + kReach <= end && at + kBlockBytes - 2 < to) {
            Block(base, at);
            at += kBlockBytes;
            continue;
        }
        for (Line& line : lines_) {
            const int count = std::popcount(InPlace(line, base, begin, end, at));
            if (count >= line.minimum) Record(line, base, begin, end, at, count);
        }
        at += 2;
    }
}

// Sixteen windows at once, every word of them inside the bytes.
void StandingFinder::Block(const std::uint8_t* base, std::int64_t at) {
    const std::uint8_t* p = base + at;
#if defined(__SSE2__)
    // One word all through: every window lies inside a stretch, which the runs tell.
    const __m128i first = _mm_set1_epi16(std::int16_t(Load16(p)));
    __m128i same = _mm_set1_epi8(-1);
    for (int offset : {0, 16, 32, 46})
        same = _mm_and_si128(same,
                             _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset)), first));
    if (_mm_movemask_epi8(same) == 0xFFFF) return;
    // Nor more than it holds colours: code and packed data hold few. The
    // sum stays in registers (a bit count is a library call on the plainest processors).
    const __m128i top = _mm_set1_epi16(std::int16_t(Raw(0xF000, options_.littleEndian)));
    __m128i colours = _mm_setzero_si128();
    for (int offset : {0, 16, 32, 48})  // 32 words: the last is past the windows, so at most one more
        colours = _mm_sub_epi16(colours, _mm_cmpeq_epi16(_mm_and_si128(_mm_loadu_si128(
                                                              reinterpret_cast<const __m128i*>(p + offset)),
                                                          top),
                                                          _mm_setzero_si128()));
    colours = _mm_madd_epi16(colours, _mm_set1_epi16(1));
    colours = _mm_add_epi32(colours, _mm_shuffle_epi32(colours, 0x4E));
    colours = _mm_add_epi32(colours, _mm_shuffle_epi32(colours, 0xB1));
    if (_mm_cvtsi128_si32(colours) < fewest_) return;
#endif
    // No window holds more colours in place than it holds colours of the lines.
    int member[31];
    for (int k = 0; k < 31; ++k) {
        const std::uint16_t load = Load16(p + 2 * k);
        member[k] = int(member_[load / 64] >> (load % 64) & 1);
    }
    int window = 0;
    for (int k = 0; k < 16; ++k) window += member[k];
    int members = window;
    for (int j = 1; j < kWindows; ++j) {
        window += member[j + 15] - member[j - 1];
        members = std::max(members, window);
    }
    if (members < fewest_) return;
    for (Line& line : lines_) {
        if (members < line.minimum) continue;
        std::uint16_t counts[kWindows] = {};
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi16(std::int16_t(Raw(FileColourBits, options_.littleEndian)));
        __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
        for (std::size_t k = 0; k < line.raw.size(); ++k) {
            const __m128i colour = _mm_set1_epi16(std::int16_t(line.raw[k]));
            const auto at = [&](int offset) {
                return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k + offset)), mask);
            };
            low = _mm_sub_epi16(low, _mm_cmpeq_epi16(at(0), colour));
            high = _mm_sub_epi16(high, _mm_cmpeq_epi16(at(16), colour));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + 8), high);
#else
        for (int j = 0; j < kWindows; ++j)
            counts[j] = std::uint16_t(std::popcount(InPlace(line, base, at, at + kReach, at + 2 * j)));
#endif
        for (int j = 0; j < kWindows; ++j)
            if (counts[j] >= line.minimum) Record(line, base, at, at + kReach, at + 2 * j, counts[j]);
    }
}

std::uint16_t StandingFinder::InPlace(const Line& line, const std::uint8_t* base, std::int64_t begin,
                                      std::int64_t end, std::int64_t at) const {
    const std::uint16_t mask = Raw(FileColourBits, options_.littleEndian);
    std::uint16_t inPlace = 0;
    for (std::size_t k = 0; k < line.raw.size(); ++k) {
        const std::int64_t p = at + 2 * std::int64_t(k);
        if (p >= begin && p + 2 <= end && (Load16(base + p) & mask) == line.raw[k])
            inPlace |= std::uint16_t(1u << k);
    }
    return inPlace;
}

void StandingFinder::Record(Line& line, const std::uint8_t* base, std::int64_t begin, std::int64_t end,
                            std::int64_t at, int count) {
    LineStanding& s = line.standing;
    if (count < s.best) return;
    if (count > s.best) s.best = count, s.count = 0, s.address = at + 1;  // set below
    ++s.count;
    // Odd addresses are looked at after even ones: keep the lowest.
    if (at < s.address) s.address = at, s.inPlace = InPlace(line, base, begin, end, at);
}

std::vector<LineStanding> StandingFinder::Results() {
    for (Run& run : runs_)
        if (run.start >= 0) {
            CloseRun(run, run.end);
            run.start = -1;
        }
    std::vector<LineStanding> out;
    for (const Line& line : lines_) {
        LineStanding s = line.standing;
        // Windows counted one by one inside a stretch (at its ends) belong to it.
        if (s.padding >= s.best) s.best = s.padding, s.address = 0, s.inPlace = 0, s.count = 0;
        out.push_back(s.best >= line.minimum ? s : LineStanding{});
    }
    return out;
}

std::vector<LineStanding> StandLines(std::span<const std::uint8_t> bytes,
                                     const std::vector<std::vector<std::uint16_t>>& lines, const FindOptions& options) {
    StandingFinder finder(lines, options);
    finder.Search(bytes, 0, 0, std::int64_t(bytes.size()));
    return finder.Results();
}
