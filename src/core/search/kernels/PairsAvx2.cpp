// find's first test with AVX2 (the x86-64-v3 level): sixteen words at a time
// are tested for pairs of different colours, and where there are some, looked
// up in the lines' colours with byte shuffles, so only pairs of two sought
// colours that differ reach the lookup of pairs.
#include <immintrin.h>

#include <bit>

#include "core/search/kernels/Kernels.h"

namespace {

struct Lookup {
    __m256i quarter[4];  // the colours of blue 2k and 2k + 1, by green and the low bit of blue
    __m256i powers;      // 1 << red
};

Lookup MakeLookup(const ColourSet& set) {
    Lookup t;
    for (int k = 0; k < 4; ++k)
        t.quarter[k] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.byBlueGreen + 16 * k)));
    t.powers = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128, 0,
                                0, 0, 0, 0, 0, 0, 0);
    return t;
}

// The 32 bytes at p as sixteen word values, high byte first in the file unless Little.
template <bool Little>
__m256i Values(const std::uint8_t* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if constexpr (Little) return v;
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7, 6,
                                          9, 8, 11, 10, 13, 12, 15, 14);
    return _mm256_shuffle_epi8(v, swap);
}

// Bit 2i set when word i is a sought colour.
std::uint32_t Sought(__m256i v, const Lookup& t) {
    const __m256i seven = _mm256_set1_epi16(7);
    // Green and the low bit of blue pick a byte of a quarter; the high bits of blue pick the quarter.
    const __m256i index = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 5), seven),
                                          _mm256_and_si256(_mm256_srli_epi16(v, 6), _mm256_set1_epi16(8)));
    const __m256i blue1 = _mm256_srli_epi16(v, 3), blue2 = _mm256_srli_epi16(v, 4);  // at bit 7
    const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.quarter[0], index),
                                           _mm256_shuffle_epi8(t.quarter[1], index), blue1);
    const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.quarter[2], index),
                                            _mm256_shuffle_epi8(t.quarter[3], index), blue1);
    const __m256i byte = _mm256_blendv_epi8(low, high, blue2);
    const __m256i red = _mm256_shuffle_epi8(t.powers, _mm256_and_si256(_mm256_srli_epi16(v, 1), seven));
    const __m256i missing = _mm256_cmpeq_epi8(_mm256_and_si256(byte, red), _mm256_setzero_si256());
    const __m256i colour =
        _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(std::int16_t(0xF000))), _mm256_setzero_si256());
    return std::uint32_t(_mm256_movemask_epi8(_mm256_andnot_si256(missing, colour))) & 0x55555555u;
}

template <bool Little>
std::int64_t PairsIn(const std::uint8_t* base, std::int64_t at, std::int64_t limit, std::int64_t end,
                     const ColourSet& set, PairVisit visit, void* context) {
    const Lookup t = MakeLookup(set);
    const __m256i keep = _mm256_set1_epi16(std::int16_t(FileColourBits));
    const __m256i top = _mm256_set1_epi16(std::int16_t(0xF000));
    const __m256i zero = _mm256_setzero_si256();
    for (; at + 32 <= limit && at + 34 <= end; at += 32) {
        const __m256i v = _mm256_and_si256(Values<Little>(base + at), keep);
        const __m256i after = _mm256_and_si256(Values<Little>(base + at + 2), keep);
        // First two different words without a top bit: most blocks of code,
        // packed data and padding have no such pair and need no lookup.
        const __m256i colours = _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_or_si256(v, after), top), zero);
        std::uint32_t pairs =
            std::uint32_t(_mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi16(v, after), colours))) &
            0x55555555u;
        if (pairs == 0) continue;
        const std::uint32_t sought = Sought(v, t);
        // The last pair's second word is the next block's first.
        const std::uint32_t last = set.Has(FileColour(LoadWord(base + at + 32, Little))) ? 1u << 30 : 0;
        pairs &= sought & ((sought >> 2) | last);
        for (; pairs; pairs &= pairs - 1) visit(context, at + std::countr_zero(pairs));
    }
    return at;
}

}  // namespace

std::int64_t FindPairsAvx2(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                           const ColourSet& set, bool little, PairVisit visit, void* context) {
    return little ? PairsIn<true>(base, from, limit, end, set, visit, context)
                  : PairsIn<false>(base, from, limit, end, set, visit, context);
}
