// find's first test with AVX-512 (BW, VL and VBMI): 32 words at a time, each
// looked up in the lines' colours with one byte permutation of a 64-byte table.
#include <immintrin.h>

#include <bit>

#include "core/search/kernels/Kernels.h"

namespace {

template <bool Little>
__m512i Values(const std::uint8_t* p) {
    const __m512i v = _mm512_loadu_si512(p);
    if constexpr (Little) return v;
    return _mm512_shldi_epi16(v, v, 8);  // each word's bytes swapped
}

// Bit i set when word i is a sought colour.
std::uint32_t Sought(__m512i v, __m512i table, __m512i powers) {
    const __m512i seven = _mm512_set1_epi16(7);
    // Blue and green pick the byte, red the bit.
    const __m512i index = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(v, 5), seven),
                                          _mm512_and_si512(_mm512_srli_epi16(v, 6), _mm512_set1_epi16(0x38)));
    // The zero-masking forms: GCC 12 warns of the plain ones' undefined source.
    const __m512i byte = _mm512_maskz_permutexvar_epi8(~__mmask64(0), index, table);
    const __m512i red =
        _mm512_maskz_permutexvar_epi8(~__mmask64(0), _mm512_and_si512(_mm512_srli_epi16(v, 1), seven), powers);
    const __mmask32 hit = _mm512_test_epi16_mask(_mm512_and_si512(byte, red), _mm512_set1_epi16(0x00FF));
    const __mmask32 colour = _mm512_testn_epi16_mask(v, _mm512_set1_epi16(std::int16_t(0xF000)));
    return hit & colour;
}

template <bool Little>
std::int64_t PairsIn(const std::uint8_t* base, std::int64_t at, std::int64_t limit, std::int64_t end,
                     const ColourSet& set, PairVisit visit, void* context) {
    if (at + 64 > limit || at + 128 > end) return at;
    const __m512i table = _mm512_loadu_si512(set.byBlueGreen);
    const __m512i powers = _mm512_set1_epi64(0x8040201008040201LL);
    const __m512i keep = _mm512_set1_epi16(std::int16_t(FileColourBits));
    __m512i v = Values<Little>(base + at);
    std::uint32_t sought = Sought(v, table, powers);
    // Each block's last pair needs the next block's first word: that block is looked up first.
    for (; at + 64 <= limit && at + 128 <= end; at += 64) {
        const __m512i next = Values<Little>(base + at + 64);
        const std::uint32_t soughtNext = Sought(next, table, powers);
        const __m512i after = Values<Little>(base + at + 2);
        const std::uint32_t differ =
            _mm512_cmpneq_epi16_mask(_mm512_and_si512(v, keep), _mm512_and_si512(after, keep));
        std::uint32_t pairs = sought & ((sought >> 1) | (soughtNext << 31)) & differ;
        for (; pairs; pairs &= pairs - 1) visit(context, at + 2 * std::countr_zero(pairs));
        v = next;
        sought = soughtNext;
    }
    return at;
}

}  // namespace

std::int64_t FindPairsAvx512(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                             const ColourSet& set, bool little, PairVisit visit, void* context) {
    return little ? PairsIn<true>(base, from, limit, end, set, visit, context)
                  : PairsIn<false>(base, from, limit, end, set, visit, context);
}
