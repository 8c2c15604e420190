// The kernel for processors with AVX-512 (F, BW, VL: the x86-64-v4 level,
// with VBMI and VBMI2), 64 bytes at a time; blocks of 32 colour words are
// summed at once and only colours that may be new are marked.
#include <immintrin.h>

#include "core/search/kernels/Kernels.h"
#include "core/search/kernels/ScanLoop.h"

namespace {

inline __m512i Load64(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

// As in the AVX2 kernel, 32 words at once.
template <bool Little>
inline __m512i LargestSteps(__m512i w, __m512i q) {
    const __m512i blueRed = _mm512_set1_epi16(0x0E0E), green = _mm512_set1_epi16(Little ? 0x000E : 0x0E00);
    const __m512i d1 = _mm512_abs_epi8(_mm512_sub_epi8(_mm512_and_si512(w, blueRed), _mm512_and_si512(q, blueRed)));
    const __m512i d2 = _mm512_abs_epi8(_mm512_sub_epi8(_mm512_and_si512(_mm512_srli_epi16(w, 4), green),
                                                       _mm512_and_si512(_mm512_srli_epi16(q, 4), green)));
    const __m512i m = _mm512_max_epu8(d1, d2);
    return _mm512_and_si512(_mm512_max_epu8(m, _mm512_srli_epi16(m, 8)), _mm512_set1_epi16(0x00FF));
}

// ColourIndex of each word, whatever the byte order: 120 x blue + 0GGG0RRR.
template <bool Little>
inline __m512i ColourIndices(__m512i w) {
    const __m512i levels = _mm512_and_si512(_mm512_srli_epi16(w, 1), _mm512_set1_epi16(0x7777));
    return _mm512_maddubs_epi16(levels, Little ? _mm512_set1_epi16(0x7801) : _mm512_set1_epi16(0x0178));
}

// Features of whole blocks not yet added to the run, and colours not yet
// marked. Most runs name few colours many times, so a copy of the run's
// marks as 1024 bits in two registers tells which words can be new; those
// are packed together and marked 32 at a time, in a loop without branches,
// after which the copy is brought up to date.
struct PendingSums {
    // Room for 64 indices, aligned to 64 bytes; kept outside, so the counts
    // here can live in registers.
    std::uint16_t* const toMark;
    std::int64_t length = 0, changes = 0, zeroEntries = 0;
    __m512i steps = _mm512_setzero_si512();  // doubled, in eight 64-bit lanes
    unsigned marks = 0, rounds = 0;
    __m512i known[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};

    // Which of the 32 colour indices are marked, as far as the copy knows.
    __mmask32 Known(__m512i indices) const {
        const __m512i bytes = _mm512_permutex2var_epi8(known[0], _mm512_srli_epi16(indices, 3), known[1]);
        const __m512i bit = _mm512_sllv_epi16(_mm512_set1_epi16(1), _mm512_and_si512(indices, _mm512_set1_epi16(7)));
        return _mm512_test_epi16_mask(bytes, bit);
    }
    void Mark(RunFeatures& run, __m512i indices, __mmask32 fresh) {
        const __m512i packed = _mm512_maskz_compress_epi16(fresh, indices);
        _mm512_storeu_si512(toMark + marks, packed);
        const unsigned count = unsigned(std::popcount(fresh));
        marks += count;
        if (marks < 32) return;
        std::uint8_t* const seen = run.seen;
        const std::uint8_t mark = run.mark;
#pragma GCC unroll 32
        for (unsigned k = 0; k < 32; ++k) seen[toMark[k]] = mark;  // below 960: from colour words
        // What did not fit is the end of packed: taken from the register, as
        // reading it back through memory would wait on the store above.
        marks -= 32;
        const unsigned fitted = count - marks;
        _mm512_store_si512(toMark, _mm512_maskz_compress_epi16(fitted < 32 ? ~0u << fitted : 0u, packed));
        // Every other round: the copy costs about as much as the marks it saves.
        if (++rounds % 2 == 0) Refresh(run);
    }
    // Put together in registers: through memory the loads would wait on the
    // stores of the 64-bit pieces.
    void Refresh(const RunFeatures& run) {
        const __m512i mark = _mm512_set1_epi8(char(run.mark));
        for (int half = 0; half < 2; ++half) {
            __m512i bits = _mm512_setzero_si512();
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i) {
                const __mmask64 got = _mm512_cmpeq_epi8_mask(_mm512_load_si512(run.seen + 512 * half + 64 * i), mark);
                bits = _mm512_mask_set1_epi64(bits, __mmask8(1u << i), std::int64_t(got));
            }
            known[half] = bits;
        }
    }
    void AddTo(RunFeatures& run) {
        for (unsigned k = 0; k < marks; ++k) run.See(toMark[k]);
        marks = rounds = 0;
        known[0] = known[1] = _mm512_setzero_si512();
        if (length == 0) return;
        alignas(64) std::int64_t lanes[8];
        _mm512_store_si512(lanes, steps);
        std::int64_t doubled = 0;
        for (auto lane : lanes) doubled += lane;
        run.steps += doubled / 2;
        run.length += length;
        run.changes += changes;
        run.zeroEntries += zeroEntries;
        length = changes = zeroEntries = 0;
        steps = _mm512_setzero_si512();
    }
};

struct Avx512 {
    using Spare = __m512i;
    static Spare MakeSpare(std::uint16_t raw) { return _mm512_set1_epi16(short(raw)); }

    static std::uint64_t BlockMask(const std::uint8_t* p, Spare spare) {
        // One bit a word, spread to the two bits of its bytes.
        const std::uint64_t words = _pdep_u64(_mm512_testn_epi16_mask(Load64(p), spare), 0x5555555555555555u);
        return words | (words << 1);
    }

    using Pending = PendingSums;
    static constexpr bool kWholeBlocks = true;
    // The features of the 32 words at p, which all continue the run under way;
    // the word before p is the run's last and lies in the same piece.
    template <bool Little>
    static void WholeBlock(Pending& sums, RunFeatures& run, const std::uint8_t* p) {
        const __m512i w = Load64(p), q = Load64(p - 2);
        const __mmask32 same = _mm512_cmpeq_epi16_mask(w, q);
        sums.length += 32;
        if (same == 0xFFFFFFFFu) return;  // the last word repeated: nothing else changes
        sums.changes += 32 - std::popcount(same);
        const __mmask32 zeros = _mm512_testn_epi16_mask(w, w);
        sums.zeroEntries += std::popcount(zeros & ~same);
        sums.steps = _mm512_add_epi64(sums.steps, _mm512_sad_epu8(LargestSteps<Little>(w, q), _mm512_setzero_si512()));
        // A word like the one before it is marked already; $0000 is counted
        // from zeroEntries, not marked: it is most of sparse tiles.
        const __m512i indices = ColourIndices<Little>(w);
        const __mmask32 fresh = ~same & ~zeros & ~sums.Known(indices);
        sums.Mark(run, indices, fresh);
        run.last = LoadWord(p + 62, Little);
    }
};

}  // namespace

void ScanWordsAvx512(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                     const ScanKernelArgs& args) {
    ScanWordsWith<Avx512>(phase, p, words, address, args);
}
