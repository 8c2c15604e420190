#pragma once
// Where a ROM's bytes point, found as a disassembler finds data without
// running the code: every long at an even address whose value lies in the
// file (the cartridge is mapped from address 0: pointer tables, `lea x.l`,
// `move.l #x`), and every data operand relative to the program counter
// ((d16,PC), (d8,PC,Xn)) of a word that decodes as an instruction using one.
// Games point at their palettes: where the code points into colour words a
// palette begins. Each target keeps its referrers, so the user can open the
// code that loads it.
#include <cstdint>
#include <span>
#include <vector>

enum class ReferenceKind : std::uint8_t {
    Pointer,     // a long among data (a pointer table's entry, or any long)
    ColourPair,  // a long of two colour words: most are two colours of a palette, not a pointer
    Operand,     // the absolute operand of an instruction that loads data (lea x.l, move.l #x, ...)
    PcRelative,  // a data operand relative to the program counter
};
constexpr int ReferenceKinds = 4;

struct Reference {
    std::uint32_t from = 0;  // the long's address, or the instruction's first word
    ReferenceKind kind = ReferenceKind::Pointer;
    friend bool operator==(const Reference&, const Reference&) = default;
};

class ReferenceSet {
public:
    ReferenceSet() = default;
    // Every target, ascending; even addresses inside the file.
    std::span<const std::uint32_t> Targets() const { return targets_; }
    // The targets at or after begin and before end.
    std::span<const std::uint32_t> TargetsIn(std::int64_t begin, std::int64_t end) const;
    // Who points at target, in address order; empty when nothing does.
    std::span<const Reference> ReferrersOf(std::int64_t target) const;
    // The referrers of the i-th target.
    std::span<const Reference> ReferrersAt(std::size_t i) const {
        return {refs_.data() + first_[i], refs_.data() + first_[i + 1]};
    }
    std::size_t ReferenceCount() const { return refs_.size(); }

private:
    friend ReferenceSet FindReferences(std::span<const std::uint16_t> words);
    std::vector<std::uint32_t> targets_;
    std::vector<std::uint32_t> first_;  // referrers of targets_[i]: refs_[first_[i]] up to refs_[first_[i + 1]]
    std::vector<Reference> refs_;
};

// The files the reference pass reads whole: what a cartridge can hold.
constexpr std::int64_t LargestRom = std::int64_t(16) << 20;

// The references in a file given as its words (big-endian values, the
// file's first word at address 0; only the first 2 GiB are looked at). A
// target is even, not 0 (a null pointer, and what zero padding reads as)
// and inside the file.
ReferenceSet FindReferences(std::span<const std::uint16_t> words);
