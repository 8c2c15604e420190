#include "core/search/References.h"

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/search/CodeOperands.h"

std::span<const std::uint32_t> ReferenceSet::TargetsIn(std::int64_t begin, std::int64_t end) const {
    const auto key = [](std::int64_t a) { return std::uint32_t(std::clamp<std::int64_t>(a, 0, UINT32_MAX)); };
    const auto from = std::lower_bound(targets_.begin(), targets_.end(), key(begin));
    const auto to = std::lower_bound(from, targets_.end(), key(end));
    return {targets_.data() + (from - targets_.begin()), std::size_t(to - from)};
}

std::span<const Reference> ReferenceSet::ReferrersOf(std::int64_t target) const {
    if (target < 0 || target > INT64_C(0xFFFFFFFF)) return {};
    const auto at = std::lower_bound(targets_.begin(), targets_.end(), std::uint32_t(target));
    if (at == targets_.end() || *at != target) return {};
    return ReferrersAt(std::size_t(at - targets_.begin()));
}

namespace {

// A reference packed for one sort: target, then referrer, then kind.
std::uint64_t Pack(std::uint64_t target, std::uint64_t from, ReferenceKind kind) {
    return target << 32 | (from >> 1) << 2 | std::uint64_t(kind);
}

// What the long at word i is, when its value lies in the file: the operand
// of the instruction before it, a long of two colour words, or a plain
// pointer; false for the operand of a jump (code, not data).
bool KindOfLong(std::span<const std::uint16_t> w, std::size_t i, ReferenceKind& kind, std::uint32_t& from) {
    from = std::uint32_t(2 * i);
    if (i >= 1 && JumpsToAbsolute(w[i - 1])) return false;
    if (i >= 1 && AbsoluteOperandOffset(w[i - 1]) == 2) {
        kind = ReferenceKind::Operand;
        from -= 2;
    } else if (i >= 2 && AbsoluteOperandOffset(w[i - 2]) == 4) {
        kind = ReferenceKind::Operand;
        from -= 4;
    } else {
        kind = IsColourWord(w[i]) && IsColourWord(w[i + 1]) ? ReferenceKind::ColourPair : ReferenceKind::Pointer;
    }
    return true;
}

}  // namespace

ReferenceSet FindReferences(std::span<const std::uint16_t> w) {
    // A referrer is packed in 30 bits of its word index: the first 2 GiB.
    w = w.first(std::min<std::size_t>(w.size(), std::size_t(1) << 30));
    const std::uint64_t size = 2 * std::uint64_t(w.size());
    std::vector<std::uint64_t> found;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        const std::uint32_t value = std::uint32_t(w[i]) << 16 | w[i + 1];
        ReferenceKind kind;
        std::uint32_t from;
        if (value != 0 && (value & 1) == 0 && value < size && KindOfLong(w, i, kind, from))
            found.push_back(Pack(value, from, kind));
        // Most words fail this at once: only two source modes of 64 are PC-relative.
        if ((w[i] & 0x3E) != 0x3A) continue;
        const PcOperand pc = PcOperandOf(w[i]);
        const std::size_t extension = i + pc.offset / 2;
        if (pc.offset == 0 || extension >= w.size()) continue;
        const auto at = std::int64_t(2 * extension);
        const std::int64_t target = pc.indexed ? IndexedTarget(at, w[extension]) : at + std::int16_t(w[extension]);
        if (target > 0 && (target & 1) == 0 && std::uint64_t(target) < size)
            found.push_back(Pack(std::uint64_t(target), 2 * i, ReferenceKind::PcRelative));
    }
    std::sort(found.begin(), found.end());
    ReferenceSet set;
    set.first_.push_back(0);
    for (std::size_t k = 0; k < found.size(); ++k) {
        const auto target = std::uint32_t(found[k] >> 32);
        const Reference ref{std::uint32_t(found[k] >> 2 & 0x3FFFFFFF) << 1, ReferenceKind(found[k] & 3)};
        if (set.targets_.empty() || set.targets_.back() != target) {
            set.targets_.push_back(target);
            set.first_.push_back(set.first_.back());
        } else if (set.refs_.back().from == ref.from) {
            set.refs_.back() = ref;  // one place read two ways: the stronger kind, sorted last, stays
            continue;
        }
        set.refs_.push_back(ref);
        ++set.first_.back();
    }
    return set;
}
