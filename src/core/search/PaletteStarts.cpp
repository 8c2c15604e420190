#include "core/search/PaletteStarts.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// Where longs pointing into the file begin, by word index: plain pointers,
// and those of two colour words (a pointer to a low address may read so),
// which palettes are full of and so count only among plain ones.
class Longs {
public:
    Longs(const ReferenceSet& refs, std::size_t words) : at_(words, 0) {
        for (std::size_t i = 0; i < refs.Targets().size(); ++i)
            for (const Reference& ref : refs.ReferrersAt(i)) {
                if (ref.kind == ReferenceKind::Pointer) at_[ref.from / 2] = Plain;
                else if (ref.kind == ReferenceKind::ColourPair) at_[ref.from / 2] = Colours;
            }
    }
    bool Has(std::int64_t i) const { return i >= 0 && std::size_t(i) < at_.size() && at_[std::size_t(i)]; }
    bool HasPlain(std::int64_t i) const { return Has(i) && at_[std::size_t(i)] == Plain; }
    // The words from one entry of a table to the next: two longs in a row
    // after it (or one before), else one neighbour; 0 when alone.
    std::int64_t Stride(std::int64_t i) const {
        for (const int d : {2, 3, 4})
            if (Has(i + d) && (Has(i + 2 * d) || Has(i - d))) return d;
        for (const int d : {2, 4, 3})
            if (Has(i + d)) return d;
        return 0;
    }

private:
    static constexpr std::uint8_t Plain = 1, Colours = 2;
    std::vector<std::uint8_t> at_;
};

std::uint32_t LongAt(std::span<const std::uint16_t> w, std::int64_t i) {
    return std::uint32_t(w[std::size_t(i)]) << 16 | w[std::size_t(i) + 1];
}

// Farther than any table of palettes reaches: a pointer into a long run
// looks no farther.
constexpr std::size_t LongestRoom = 1024;

// Words from a colour word at target on that may be colours, up to limit.
std::size_t ColourRoom(std::span<const std::uint16_t> w, std::size_t target, std::size_t limit) {
    std::size_t n = 0;
    while (target + n < w.size() && n < limit && MayBeColour(w[target + n])) ++n;
    return n;
}

// A length word beside each pointer read as a count of words, as engines
// keep it: longs less one (a dbra loop copying longs), words less one,
// words, longs, bytes.
constexpr int Readings = 5;
std::int64_t Reading(int how, std::uint16_t v) {
    switch (how) {
    case 0: return 2 * (std::int64_t(v) + 1);
    case 1: return std::int64_t(v) + 1;
    case 2: return v;
    case 3: return 2 * std::int64_t(v);
    default: return v % 2 ? 0 : v / 2;
    }
}

struct Entry {
    std::int64_t at;      // word index of the pointer
    std::size_t target;   // word index it points at
    std::size_t room;     // words from there to the next entry's target or the colours' end
};

// The one way of reading the words beside the pointers (which word, which
// unit) under which every entry's palette fits before the next, and most
// end just there; 0 lengths when none does.
std::vector<std::int32_t> LengthsOf(std::span<const std::uint16_t> w, const std::vector<Entry>& entries,
                                    std::int64_t stride) {
    std::vector<std::int32_t> best(entries.size(), 0);
    int bestExact = 0;
    for (std::int64_t slot = 2; slot < stride; ++slot)
        for (int how = 0; how < Readings; ++how) {
            int exact = 0;
            bool fits = true;
            std::vector<std::int32_t> lengths;
            for (const Entry& e : entries) {
                const std::int64_t n = Reading(how, w[std::size_t(e.at + slot)]);
                fits = fits && n >= 1 && n <= std::int64_t(e.room);
                exact += n == std::int64_t(e.room);
                lengths.push_back(std::int32_t(n));
            }
            if (fits && exact > bestExact) best = lengths, bestExact = exact;
        }
    return best;
}

// The starts a table's entries give: none when they all point at one place
// (an exception vector table, tiles repeating a long).
void AddTable(std::span<const std::uint16_t> w, std::vector<Entry>& entries, std::int64_t stride,
              std::map<std::int64_t, std::int32_t>& starts) {
    std::vector<std::size_t> targets;
    for (const Entry& e : entries) targets.push_back(e.target);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    if (targets.size() < 2) return;
    for (Entry& e : entries) {
        const auto next = std::upper_bound(targets.begin(), targets.end(), e.target);
        if (next != targets.end()) e.room = std::min(e.room, *next - e.target);
    }
    const auto lengths =
        stride > 2 ? LengthsOf(w, entries, stride) : std::vector<std::int32_t>(entries.size(), 0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        auto& hint = starts[std::int64_t(2 * entries[k].target)];
        hint = std::max(hint, lengths[k]);
    }
}

}  // namespace

std::vector<PaletteStart> FindPaletteStarts(const ReferenceSet& refs, std::span<const std::uint16_t> w) {
    const Longs longs(refs, w.size());
    std::map<std::int64_t, std::int32_t> starts;  // address, length hint
    // Code's targets.
    for (std::size_t i = 0; i < refs.Targets().size(); ++i)
        for (const Reference& ref : refs.ReferrersAt(i))
            if (ref.kind == ReferenceKind::Operand || ref.kind == ReferenceKind::PcRelative)
                starts.emplace(refs.Targets()[i], 0);
    // Tables: each walked once from its first plain pointer, to its last.
    std::vector<std::uint8_t> walked(w.size(), 0);
    for (std::int64_t i = 0; i + 1 < std::int64_t(w.size()); ++i) {
        if (!longs.HasPlain(i) || walked[std::size_t(i)]) continue;
        const std::int64_t stride = longs.Stride(i);
        if (stride == 0) continue;
        std::int64_t last = i;
        for (std::int64_t at = i; longs.Has(at) && !walked[std::size_t(at)]; at += stride) {
            walked[std::size_t(at)] = 1;
            if (longs.HasPlain(at)) last = at;
        }
        std::vector<Entry> entries;
        for (std::int64_t at = i; at <= last; at += stride) {
            const std::size_t target = LongAt(w, at) / 2;
            if (MayBeColour(w[target])) entries.push_back({at, target, ColourRoom(w, target, LongestRoom)});
        }
        AddTable(w, entries, stride, starts);
    }
    std::vector<PaletteStart> out;
    for (const auto& [address, hint] : starts) out.push_back({address, hint});
    return out;
}
