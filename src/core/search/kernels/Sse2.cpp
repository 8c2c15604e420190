// The kernel for any x86-64 processor: SSE2, 16 bytes at a time. It sums no
// whole blocks; a block of one word repeated, as padding is, passes at once.
#include <immintrin.h>

#include "core/search/kernels/Kernels.h"
#include "core/search/kernels/ScanLoop.h"

namespace {

struct Sse2 {
    using Spare = __m128i;
    static Spare MakeSpare(std::uint16_t raw) { return _mm_set1_epi16(short(raw)); }

    static std::uint64_t BlockMask(const std::uint8_t* p, Spare spare) {
        const __m128i zero = _mm_setzero_si128();
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            mask |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, spare), zero))))
                    << (16 * i);
        }
        return mask;
    }

    // Whether the 32 words at p all equal word (a big-endian value).
    static bool BlockRepeats(const std::uint8_t* p, std::uint16_t word, bool little) {
        const __m128i w = _mm_set1_epi16(short(little ? word : SwapBytes(word)));
        __m128i all = _mm_set1_epi8(-1);
        for (int i = 0; i < 4; ++i)
            all = _mm_and_si128(all, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), w));
        return _mm_movemask_epi8(all) == 0xFFFF;
    }

    static constexpr bool kWholeBlocks = false;
    struct Pending {
        std::uint16_t* toMark;  // unused
        void AddTo(RunFeatures&) {}
    };
};

}  // namespace

void ScanWordsSse2(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args) {
    ScanWordsWith<Sse2>(phase, p, words, address, args);
}
