// find's first test for any x86-64 processor: SSE2 has no byte shuffle to look
// colours up with, so eight pairs at a time are tested for two different
// words without a top bit set, and those are looked up one by one.
#include <immintrin.h>

#include <bit>

#include "core/search/kernels/Kernels.h"

namespace {

template <bool Little>
std::int64_t PairsIn(const std::uint8_t* base, std::int64_t at, std::int64_t limit, std::int64_t end,
                     const ColourSet& set, PairVisit visit, void* context) {
    const __m128i keep = _mm_set1_epi16(std::int16_t(Little ? FileColourBits : SwapBytes(FileColourBits)));
    const __m128i top = _mm_set1_epi16(std::int16_t(Little ? 0xF000 : 0x00F0));
    const __m128i zero = _mm_setzero_si128();
    for (; at + 16 <= limit && at + 18 <= end; at += 16) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at)), keep);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at + 2)), keep);
        const __m128i colours = _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), top), zero);
        unsigned bits = unsigned(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi16(a, b), colours))) & 0x5555u;
        for (; bits; bits &= bits - 1) {
            const std::int64_t pair = at + std::countr_zero(bits);
            if (set.Has(FileColour(LoadWord(base + pair, Little))) &&
                set.Has(FileColour(LoadWord(base + pair + 2, Little))))
                visit(context, pair);
        }
    }
    return at;
}

}  // namespace

std::int64_t FindPairsSse2(const std::uint8_t* base, std::int64_t from, std::int64_t limit, std::int64_t end,
                           const ColourSet& set, bool little, PairVisit visit, void* context) {
    return little ? PairsIn<true>(base, from, limit, end, set, visit, context)
                  : PairsIn<false>(base, from, limit, end, set, visit, context);
}
