// The kernel for processors with AVX2 (with BMI2 and POPCNT: the x86-64-v3
// level), 32 bytes at a time; blocks of 32 colour words are summed at once.
#include <immintrin.h>

#include "core/search/kernels/Kernels.h"
#include "core/search/kernels/ScanLoop.h"

namespace {

struct Avx2 {
    using Spare = __m256i;
    static Spare MakeSpare(std::uint16_t raw) { return _mm256_set1_epi16(short(raw)); }
    static __m256i Load32(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

    static std::uint64_t BlockMask(const std::uint8_t* p, Spare spare) {
        const __m256i zero = _mm256_setzero_si256();
        const auto lo =
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(Load32(p), spare), zero)));
        const auto hi =
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(Load32(p + 32), spare), zero)));
        return lo | (std::uint64_t(hi) << 32);
    }

    // The largest channel step from each word of q to the word of w beside it,
    // doubled, in the low byte of each 16-bit lane. Words are taken as they lie
    // in memory: the byte holding blue, 0000BBB0, and the one holding green and
    // red, GGG0RRR0, are low or high by byte order, and byte arithmetic serves both.
    template <bool Little>
    static __m256i LargestSteps(__m256i w, __m256i q) {
        const __m256i blueRed = _mm256_set1_epi16(0x0E0E), green = _mm256_set1_epi16(Little ? 0x000E : 0x0E00);
        const __m256i d1 = _mm256_abs_epi8(_mm256_sub_epi8(_mm256_and_si256(w, blueRed), _mm256_and_si256(q, blueRed)));
        const __m256i d2 = _mm256_abs_epi8(_mm256_sub_epi8(_mm256_and_si256(_mm256_srli_epi16(w, 4), green),
                                                           _mm256_and_si256(_mm256_srli_epi16(q, 4), green)));
        const __m256i m = _mm256_max_epu8(d1, d2);
        return _mm256_and_si256(_mm256_max_epu8(m, _mm256_srli_epi16(m, 8)), _mm256_set1_epi16(0x00FF));
    }

    // Features of whole blocks not yet added to the run. They stay in registers:
    // marking colours stores bytes, which the compiler must assume could land
    // on any field of the run.
    struct Pending {
        std::uint16_t* toMark;  // unused: every word is marked at once
        std::int64_t length = 0, changes = 0, zeroEntries = 0;
        __m256i steps = _mm256_setzero_si256();  // doubled, in four 64-bit lanes

        void AddTo(RunFeatures& run) {
            if (length == 0) return;
            const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(steps), _mm256_extracti128_si256(steps, 1));
            run.steps += (_mm_cvtsi128_si64(s) + _mm_extract_epi64(s, 1)) / 2;
            run.length += length;
            run.changes += changes;
            run.zeroEntries += zeroEntries;
            length = changes = zeroEntries = 0;
            steps = _mm256_setzero_si256();
        }
    };

    static constexpr bool kWholeBlocks = true;
    // The features of the 32 words at p, which all continue the run under way;
    // the word before p is the run's last and lies in the same piece.
    template <bool Little>
    static void WholeBlock(Pending& sums, RunFeatures& run, const std::uint8_t* p) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i w0 = Load32(p), w1 = Load32(p + 32), q0 = Load32(p - 2), q1 = Load32(p + 30);
        // Lane order after packing does not matter: only bits are counted.
        const __m256i same = _mm256_packs_epi16(_mm256_cmpeq_epi16(w0, q0), _mm256_cmpeq_epi16(w1, q1));
        const auto sameBits = unsigned(_mm256_movemask_epi8(same));
        sums.length += 32;
        if (sameBits == 0xFFFFFFFFu) return;  // the last word repeated: nothing else changes
        sums.changes += 32 - std::popcount(sameBits);
        const __m256i zeros = _mm256_packs_epi16(_mm256_cmpeq_epi16(w0, zero), _mm256_cmpeq_epi16(w1, zero));
        sums.zeroEntries += std::popcount(unsigned(_mm256_movemask_epi8(_mm256_andnot_si256(same, zeros))));
        // At most 14 a lane from each half, so the bytes can be added before summing.
        sums.steps = _mm256_add_epi64(
            sums.steps,
            _mm256_sad_epu8(_mm256_add_epi8(LargestSteps<Little>(w0, q0), LargestSteps<Little>(w1, q1)), zero));
        // ColourIndex whatever the byte order: 120 x blue + 0GGG0RRR.
        const __m256i weights = Little ? _mm256_set1_epi16(0x7801) : _mm256_set1_epi16(0x0178);
        const __m256i levelBits = _mm256_set1_epi16(0x7777);
        alignas(32) std::uint16_t indices[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(indices),
                           _mm256_maddubs_epi16(_mm256_and_si256(_mm256_srli_epi16(w0, 1), levelBits), weights));
        _mm256_store_si256(reinterpret_cast<__m256i*>(indices + 16),
                           _mm256_maddubs_epi16(_mm256_and_si256(_mm256_srli_epi16(w1, 1), levelBits), weights));
        // Every word is marked, without a test: a store per word costs less than
        // foreseeing which words could be new colours.
        std::uint8_t* const seen = run.seen;
        const std::uint8_t mark = run.mark;
#pragma GCC unroll 32
        for (auto i : indices) seen[i & 1023] = mark;
        run.last = LoadWord(p + 62, Little);
    }
};

}  // namespace

void ScanWordsAvx2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args) {
    ScanWordsWith<Avx2>(phase, p, words, address, args);
}
