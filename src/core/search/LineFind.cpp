#include "core/search/LineFind.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/colour/ColourWord.h"
#include "core/search/ScanKernel.h"
#include "core/words/ByteOrder.h"

namespace {

constexpr int kFilterBits = 16;  // 8 KiB: stays in the first-level cache

inline std::uint32_t Hash(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kFilterBits); }

inline std::uint16_t Raw(std::uint16_t word, bool little) {
    // The word's two bytes as a native 16-bit load from the file sees them.
    return little ? word : SwapBytes(word);
}

inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Two words as one key, the first in the low half (one 32-bit load on most processors).
inline std::uint32_t Pair(std::uint16_t first, std::uint16_t second) { return std::uint32_t(first) | second << 16; }

inline bool Has(const std::vector<std::uint64_t>& filter, std::uint32_t key) {
    const std::uint32_t h = Hash(key);
    return filter[h / 64] >> (h % 64) & 1;
}

bool ByKey(const auto& a, const auto& b) { return a.key < b.key; }

}  // namespace

std::uint16_t ApplyChange(LevelChange change, std::uint16_t word) {
    if (change.kind == LevelChange::Same) return word;
    if (!IsColourWord(word)) return 0xFFFF;
    int levels[3];
    for (int c = 0; c < 3; ++c) {
        const int level = LevelOf(word, c);
        levels[c] = change.kind == LevelChange::Halved ? level / 2 : std::max(level - change.levels, 0);
    }
    return WordOfLevels(levels[0], levels[1], levels[2]);
}

LineFinder::LineFinder(const std::vector<FindPattern>& patterns, const FindOptions& options)
    : options_(options), results_(patterns.size()) {
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const FindPattern& pattern = patterns[p];
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < std::min<std::size_t>(pattern.words.size(), 16); ++i)
            words.push_back(SoughtColour(pattern.words[i]));
        std::uint16_t edges = 0;
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] != words[i + 1]) edges |= std::uint16_t(1u << i);
        results_[p].sought = edges != 0;
        minimum_.push_back(std::max(2, std::min<int>(options_.minColours, int(words.size()))));
        edges_.push_back(edges);
        std::vector<std::uint16_t> raw;
        if (pattern.change.kind == LevelChange::Same)
            for (auto w : words) raw.push_back(Raw(w, options_.littleEndian));
        auto group =
            std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.change == pattern.change; });
        if (group == groups_.end()) {
            groups_.push_back(
                {pattern.change, {}, std::vector<std::uint64_t>((std::size_t(1) << kFilterBits) / 64, 0)});
            group = groups_.end() - 1;
        }
        // Unchanged patterns are looked up as the file's bytes lie, changed ones as values.
        const std::vector<std::uint16_t>& keys = raw.empty() ? words : raw;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (!(edges >> i & 1)) continue;
            const std::uint32_t key = Pair(keys[i], keys[i + 1]);
            group->entries.push_back({key, int(p), int(i)});
            const std::uint32_t h = Hash(key);
            group->filter[h / 64] |= std::uint64_t(1) << (h % 64);
        }
        words_.push_back(std::move(words));
        raw_.push_back(std::move(raw));
    }
    for (Group& g : groups_) std::stable_sort(g.entries.begin(), g.entries.end(), ByKey<Entry, Entry>);
    std::erase_if(groups_, [](const Group& g) { return g.entries.empty(); });
    // The colours of the file that can show as a colour of some line: a
    // changed line's are those its change takes to one of the line's.
    for (const Group& group : groups_) {
        ColourSet sought;
        for (std::size_t p = 0; p < patterns.size(); ++p)
            if (patterns[p].change == group.change)
                for (auto w : words_[p]) sought.Add(w);
        for (std::uint16_t colour = 0; colour < 0x1000; colour += 2)
            if (IsColourWord(colour) && sought.Has(ApplyChange(group.change, colour))) colours_.Add(colour);
    }
}

std::uint16_t LineFinder::Value(const std::uint8_t* p) const { return FileColour(LoadWord(p, options_.littleEndian)); }

void LineFinder::Search(std::span<const std::uint8_t> bytes, std::int64_t byteOffset, std::int64_t from,
                        std::int64_t to) {
    if (groups_.empty()) return;
    struct Context {
        LineFinder* finder;
        const std::uint8_t* base;
        std::int64_t begin, end;
        const std::vector<std::uint64_t>* only;
        std::uint16_t mask;
    } context{this, bytes.data() - byteOffset, byteOffset, byteOffset + std::int64_t(bytes.size()), nullptr,
              Raw(FileColourBits, options_.littleEndian)};
    // With only unchanged lines the pair's bytes are the key: test the filter before anything else.
    if (groups_.size() == 1 && groups_[0].change.kind == LevelChange::Same) context.only = &groups_[0].filter;
    const PairVisit visit = [](void* c, std::int64_t at) {
        const Context& x = *static_cast<const Context*>(c);
        if (x.only && !Has(*x.only, Pair(Load16(x.base + at) & x.mask, Load16(x.base + at + 2) & x.mask))) return;
        x.finder->Look(x.base, x.begin, x.end, at);
    };
    const std::int64_t limit = std::min(to, context.end - 3);  // pairs start before it, both words inside the bytes
    for (int phase = 0; phase < (options_.odd ? 2 : 1); ++phase) {
        std::int64_t at = std::max<std::int64_t>(from, 0);
        if ((at & 1) != phase) ++at;
        // Most of a file fails the first test: pairs of one colour repeated
        // (padding), of a word that is no colour (code, packed data) or of a
        // colour no line holds.
        at = FindColourPairs(context.base, at, limit, context.end, colours_, options_.littleEndian, visit, &context);
        for (; at < limit; at += 2)
            if (SoughtPair(context.base + at, colours_, options_.littleEndian)) visit(&context, at);
    }
}

void LineFinder::Look(const std::uint8_t* base, std::int64_t begin, std::int64_t end, std::int64_t at) {
    const std::uint16_t mask = Raw(FileColourBits, options_.littleEndian);
    const std::uint16_t a = Load16(base + at) & mask, b = Load16(base + at + 2) & mask;
    for (const Group& group : groups_) {
        std::uint32_t key;
        if (group.change.kind == LevelChange::Same) {
            key = Pair(a, b);
        } else {
            const std::uint16_t x = ApplyChange(group.change, Value(base + at));
            const std::uint16_t y = ApplyChange(group.change, Value(base + at + 2));
            if (x == y) continue;
            key = Pair(x, y);
        }
        if (!Has(group.filter, key)) continue;
        auto range =
            std::equal_range(group.entries.begin(), group.entries.end(), Entry{key, 0, 0}, ByKey<Entry, Entry>);
        for (auto it = range.first; it != range.second; ++it) Check(group, base, begin, end, at, *it);
    }
}

void LineFinder::Check(const Group& group, const std::uint8_t* base, std::int64_t begin, std::int64_t end,
                       std::int64_t at, const Entry& entry) {
    const std::vector<std::uint16_t>& words = words_[entry.pattern];
    const std::vector<std::uint16_t>& raw = raw_[entry.pattern];
    const std::int64_t start = at - 2 * entry.index;
    const std::uint16_t mask = Raw(FileColourBits, options_.littleEndian);
    const std::uint16_t below = Raw(0x0111, options_.littleEndian);
    std::uint16_t inPlace = 0, stray = 0;
    std::uint16_t shown[16];  // the file's words as the pattern's would show; 0xFFFF outside the bytes
    for (int i = 0; i < int(words.size()); ++i) {
        const std::int64_t p = start + 2 * i;
        shown[i] = 0xFFFF;
        if (p < begin || p + 2 > end) continue;
        const bool same = group.change.kind == LevelChange::Same;
        shown[i] = same ? Load16(base + p) & mask : ApplyChange(group.change, Value(base + p));
        if (shown[i] != (same ? raw[i] : words[i])) continue;
        inPlace |= std::uint16_t(1u << i);
        if (Load16(base + p) & below) stray |= std::uint16_t(1u << i);
    }
    // Counted from its first pair of differing colours in place only.
    const std::uint16_t pairs = inPlace & std::uint16_t(inPlace >> 1) & edges_[entry.pattern];
    if (pairs == 0 || std::countr_zero(pairs) != entry.index) return;
    const int count = std::popcount(inPlace);
    if (count < minimum_[entry.pattern]) return;
    // A colour the line repeats (unused entries left $0000) tells less: the
    // most distinct colours in place win, then the most colours.
    std::uint16_t seen[16];
    int distinct = 0;
    for (int i = 0; i < int(words.size()); ++i)
        if (inPlace >> i & 1 && std::find(seen, seen + distinct, words[i]) == seen + distinct)
            seen[distinct++] = words[i];
    LineResult& result = results_[entry.pattern];
    const auto score = std::make_pair(distinct, count);
    if (score < std::make_pair(result.distinct, result.best)) return;
    if (score > std::make_pair(result.distinct, result.best)) {
        result.best = count;
        result.distinct = distinct;
        result.count = 0;
        result.matches.clear();
    }
    ++result.count;
    if (result.matches.size() < options_.maxAddresses)
        result.matches.push_back({start, inPlace, Cycled(words, raw, shown, inPlace), stray});
}

bool LineFinder::Cycled(const std::vector<std::uint16_t>& words, const std::vector<std::uint16_t>& raw,
                        const std::uint16_t* shown, std::uint16_t inPlace) {
    // The colours that differ are the line's own in another order: a game
    // rotating some entries (water, lights).
    std::vector<std::uint16_t> stored, sought;
    const std::vector<std::uint16_t>& as = raw.empty() ? words : raw;
    for (int i = 0; i < int(words.size()); ++i)
        if (!(inPlace >> i & 1)) stored.push_back(shown[i]), sought.push_back(as[i]);
    if (stored.size() < 2) return false;
    std::sort(stored.begin(), stored.end());
    std::sort(sought.begin(), sought.end());
    return stored == sought;
}

std::vector<LineResult> LineFinder::Results() const {
    std::vector<LineResult> results = results_;
    // Found in file order of their first pair: put in order of address.
    for (LineResult& r : results)
        std::stable_sort(r.matches.begin(), r.matches.end(), [](auto& a, auto& b) { return a.address < b.address; });
    return results;
}

std::vector<LineResult> FindLines(std::span<const std::uint8_t> bytes, const std::vector<FindPattern>& patterns,
                                  const FindOptions& options) {
    LineFinder finder(patterns, options);
    finder.Search(bytes, 0, 0, std::int64_t(bytes.size()));
    return finder.Results();
}
