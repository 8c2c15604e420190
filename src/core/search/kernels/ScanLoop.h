#pragma once
// The word-level pass every kernel shares, written once over a thin layer of
// its instruction set. Bytes are looked at 64 at a time: a mask with one bit
// per byte, set where the byte belongs to a colour word, lets whole blocks of
// non-colours or of a repeated word pass with a few instructions.
//
// Isa, a type in the kernel's own file, supplies:
//   Spare, MakeSpare(raw)        the spare bits as they lie in memory, in a register
//   BlockMask(p, spare)          the mask of the 64 bytes at p
//   Pending                      sums of whole blocks not yet added to the run (AddTo)
//   kWholeBlocks                 whether a block of 32 colour words is summed at once,
//   WholeBlock<Little>(...)      by this, into Pending;
//   BlockRepeats(p, word, little) if not, whether the block is one word repeated
// Everything here is a template over Isa, so each kernel's file compiles its
// own copy for its own instruction set and no copy is shared between them.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/colour/ColourWord.h"
#include "core/search/PaletteScan.h"
#include "core/words/ByteOrder.h"

template <typename Isa>
struct BlockWalk {
    ScanPhase& phase;
    const ScanKernelArgs& args;
    bool little;

    void StartRun(std::int64_t address, std::uint16_t word) {
        phase.runStart = address;
        phase.run.Start(word);
    }
    void EndRun() {
        ReportRun(phase, args);
        phase.runStart = -1;
    }
    // The bits [0, bits) of one block's mask; bit k stands for byte k of base.
    void Block(std::uint64_t mask, unsigned bits, const std::uint8_t* base, std::int64_t address) {
        unsigned pos = 0;
        while (pos < bits) {
            if (phase.runStart >= 0) {
                const std::uint64_t gaps = ~(mask >> pos);
                unsigned len = gaps == 0 ? 64 - pos : unsigned(std::countr_zero(gaps));
                if (len > bits - pos) len = bits - pos;
                for (unsigned k = pos; k < pos + len; k += 2) phase.run.Add(LoadWord(base + k, little));
                pos += len;
                if (pos < bits) EndRun();
            } else {
                const std::uint64_t rest = mask >> pos;
                if (rest == 0) return;
                pos += unsigned(std::countr_zero(rest));
                if (pos >= bits) return;
                // A run that ends inside the block too short to report needs
                // no features: code-like bytes hold many lone colour words.
                const std::uint64_t ends = ~(mask >> pos);
                const unsigned len = ends == 0 ? 64 - pos : unsigned(std::countr_zero(ends));
                if (pos + len < bits && std::int64_t(len / 2) < args.options->minLength) {
                    pos += len;
                    continue;
                }
                StartRun(address + pos, LoadWord(base + pos, little));
                pos += 2;
            }
        }
    }
};

template <typename Isa, bool Little>
void ScanWordsIn(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                 const ScanKernelArgs& args) {
    // The spare bits $F111 as they lie in memory: high byte first unless little-endian.
    const typename Isa::Spare spare = Isa::MakeSpare(Little ? 0xF111 : 0x11F1);
    const std::int64_t minLength = args.options->minLength;
    BlockWalk<Isa> k{phase, args, Little};
    typename Isa::Pending pending{phase.toMark};
    const std::size_t bytes = 2 * words;
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const std::uint64_t mask = Isa::BlockMask(p + i, spare);
        if (phase.runStart < 0) {
            // Code and packed data hold lone colour words by chance: unless
            // they could make a run long enough to report, or one that goes
            // on past the block, the block is done.
            if (std::popcount(mask) / 2 < minLength && (mask >> 63) == 0) continue;
        } else if (mask == ~std::uint64_t(0)) {
            // The word before the block must be readable, so not in the previous piece.
            if constexpr (Isa::kWholeBlocks) {
                if (i > 0) {
                    Isa::template WholeBlock<Little>(pending, phase.run, p + i);
                    continue;
                }
            } else if (Isa::BlockRepeats(p + i, phase.run.last, Little)) {
                phase.run.Repeat(32);
                continue;
            }
        } else {
            pending.AddTo(phase.run);
            if (mask == 0) {
                k.EndRun();
                continue;
            }
        }
        k.Block(mask, 64, p + i, address + std::int64_t(i));
    }
    pending.AddTo(phase.run);
    if (i < bytes) {
        std::uint64_t mask = 0;
        for (std::size_t j = i; j < bytes; j += 2)
            if (IsColourWord(LoadWord(p + j, Little))) mask |= std::uint64_t(3) << (j - i);
        k.Block(mask, unsigned(bytes - i), p + i, address + std::int64_t(i));
    }
}

template <typename Isa>
void ScanWordsWith(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
                   const ScanKernelArgs& args) {
    if (args.options->littleEndian) ScanWordsIn<Isa, true>(phase, p, words, address, args);
    else ScanWordsIn<Isa, false>(phase, p, words, address, args);
}
