#include "core/search/FindAnswer.h"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <unordered_map>
#include <tuple>

#include "core/colour/ColourWord.h"

namespace {

// Lines of colour memory kept as one table lie a line's bytes apart; a table
// of this many lines around a hit is where the other lines are looked for.
constexpr std::int64_t kLineBytes = 2 * ColoursPerLine;
constexpr std::int64_t kTableReach = 32 * kLineBytes;

using LineList = std::vector<std::vector<std::uint16_t>>;
// The passes over the file: the matches of patterns (and, for a file read
// once, the standing of the lines given in the same pass), and the standing
// of lines in a pass of their own (null when the file cannot be read again).
struct Search {
    std::function<FindResult(const std::vector<FindPattern>&, const FindOptions&, const LineList*)> find;
    std::function<std::vector<LineStanding>(const LineList&, const FindOptions&)> stand;
};

std::vector<std::vector<std::uint16_t>> Lines(const std::vector<std::uint16_t>& words) {
    std::vector<std::vector<std::uint16_t>> lines;
    for (std::size_t i = 0; i < words.size(); i += ColoursPerLine)
        lines.emplace_back(words.begin() + std::ptrdiff_t(i),
                           words.begin() + std::ptrdiff_t(std::min<std::size_t>(i + ColoursPerLine, words.size())));
    return lines;
}

int Colours(const std::vector<std::uint16_t>& words) {
    return int(std::count_if(words.begin(), words.end(), IsColourWord));
}

// Words a game may have written as colours, bits below the levels and all
// (a fade that steps by $0111): the console shows them by their levels.
int LooseColours(const std::vector<std::uint16_t>& words) {
    return int(std::count_if(words.begin(), words.end(), [](std::uint16_t w) { return (w & 0xF000) == 0; }));
}

// The distinct lines of the readings, each sought once under each change.
struct Patterns {
    std::vector<FindPattern> list;
    std::unordered_map<std::string, std::size_t> index;  // words and change as bytes -> pattern
    std::size_t Add(const std::vector<std::uint16_t>& words, LevelChange change) {
        std::string key(2 * words.size() + 2, '\0');
        std::memcpy(key.data(), words.data(), 2 * words.size());
        key[2 * words.size()] = char(change.kind);
        key[2 * words.size() + 1] = char(change.levels);
        const auto [it, added] = index.try_emplace(std::move(key), list.size());
        if (added) list.push_back({words, change});
        return it->second;
    }
};

const std::vector<LevelChange>& Changes() {
    static const std::vector<LevelChange> changes = [] {
        std::vector<LevelChange> c;
        for (int n = 1; n < LevelsPerChannel; ++n) c.push_back({LevelChange::Down, n});
        c.push_back({LevelChange::Halved, 0});
        return c;
    }();
    return changes;
}

// One pass of the unchanged lines of the readings tried, in one byte order.
struct Pass {
    std::vector<std::vector<LineResult>> perReading;  // per tried reading, per line
    std::vector<std::vector<LineStanding>> standings; // the same, when told in the pass
    int Whole(std::size_t r, const std::vector<std::vector<std::uint16_t>>& lines) const {
        int n = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) n += perReading[r][l].best == int(lines[l].size());
        return n;
    }
    std::int64_t InPlace(std::size_t r) const {
        std::int64_t n = 0;
        for (const LineResult& line : perReading[r]) n += line.best;
        return n;
    }
};

Pass RunPass(const Search& search, const std::vector<LineList>& readings, FindOptions options) {
    Patterns patterns;
    std::vector<std::vector<std::size_t>> ids(readings.size());
    for (std::size_t r = 0; r < readings.size(); ++r)
        for (const auto& line : readings[r]) ids[r].push_back(patterns.Add(line, {}));
    LineList standing;
    for (const FindPattern& p : patterns.list) standing.push_back(p.words);
    const FindResult found = search.find(patterns.list, options, search.stand ? nullptr : &standing);
    Pass pass;
    for (const auto& lineIds : ids) {
        std::vector<LineResult> r;
        std::vector<LineStanding> s;
        for (std::size_t id : lineIds) {
            r.push_back(found.results[id]);
            if (!found.standings.empty()) s.push_back(found.standings[id]);
        }
        pass.perReading.push_back(std::move(r));
        pass.standings.push_back(std::move(s));
    }
    return pass;
}

// Of the readings tried, the one with the most colours in place (the first of equals).
std::size_t BestReading(const Pass& pass) {
    std::size_t best = 0;
    for (std::size_t r = 1; r < pass.perReading.size(); ++r)
        if (pass.InPlace(r) > pass.InPlace(best)) best = r;
    return best;
}

FindHit HitOf(const LineMatch& match, int size, std::int64_t fileSize) {
    FindHit hit;
    hit.first = match.address < 0 ? int((-match.address + 1) / 2) : 0;
    hit.address = match.address + 2 * hit.first;
    hit.length = size - hit.first;
    hit.cycled = match.cycled;
    if (fileSize >= 0) hit.length = int(std::clamp<std::int64_t>((fileSize - hit.address) / 2, 0, hit.length));
    for (int i = 0; i < size; ++i) {
        if (!(match.inPlace >> i & 1)) hit.differ.push_back(i);
        if (match.stray >> i & 1) hit.stray.push_back(i);
    }
    return hit;
}

LineAnswer AnswerOf(const std::vector<std::uint16_t>& words, const LineResult& result, LineAnswer::Kind kind,
                    std::int64_t fileSize) {
    LineAnswer line;
    line.words = words;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (SoughtColour(words[i]) != words[i]) line.stray.push_back(int(i));
    line.kind = !result.sought ? LineAnswer::NotSought : result.best == 0 ? LineAnswer::Nowhere : kind;
    if (line.kind == LineAnswer::InPlace && result.best == int(words.size())) line.kind = LineAnswer::Whole;
    line.inPlace = result.best;
    line.distinct = result.distinct;
    line.count = result.count;
    for (const LineMatch& m : result.matches) line.hits.push_back(HitOf(m, int(words.size()), fileSize));
    return line;
}

constexpr std::size_t kNone = ~std::size_t(0);

// Whether a line could show after the change: none of its levels above what the change leaves.
bool Possible(const std::vector<std::uint16_t>& words, LevelChange change) {
    const int top =
        change.kind == LevelChange::Halved ? (LevelsPerChannel - 1) / 2 : LevelsPerChannel - 1 - change.levels;
    for (auto w : words)
        for (int c = 0; c < 3; ++c)
            if (LevelOf(SoughtColour(w), c) > top) return false;
    return true;
}

// Lines not found whole, looked for once more as a fade or a dimming would
// show them; kept when that puts more colours in place.
void FindChanged(const Search& search, FindOptions options, std::vector<LineAnswer>& lines, std::int64_t fileSize) {
    Patterns patterns;
    std::vector<std::vector<std::size_t>> ids(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (lines[l].kind == LineAnswer::Nowhere || lines[l].kind == LineAnswer::InPlace)
            for (const LevelChange& change : Changes())
                ids[l].push_back(Possible(lines[l].words, change) ? patterns.Add(lines[l].words, change) : kNone);
    if (patterns.list.empty()) return;
    const std::vector<LineResult> results = search.find(patterns.list, options, nullptr).results;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        LineAnswer& line = lines[l];
        if (ids[l].empty()) continue;
        const LineResult* best = nullptr;
        LevelChange change;
        for (std::size_t c = 0; c < Changes().size(); ++c) {
            if (ids[l][c] == kNone) continue;
            const LineResult& r = results[ids[l][c]];
            if (r.best > 0 && (!best || std::tie(r.distinct, r.best) > std::tie(best->distinct, best->best)))
                best = &r, change = Changes()[c];
        }
        if (!best || std::tie(best->distinct, best->best) <= std::tie(line.distinct, line.inPlace)) continue;
        line = AnswerOf(line.words, *best, LineAnswer::Changed, fileSize);
        line.change = change;
    }
}

// How the lines found nowhere stand: from the first pass for a file read
// once, else in a pass of their own.
void StandNowhere(const Search& search, const FindOptions& options, const std::vector<LineStanding>& told,
                  std::vector<LineAnswer>& lines) {
    Patterns distinct;
    std::vector<std::size_t> ids(lines.size(), kNone);
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (lines[l].kind == LineAnswer::Nowhere) {
            if (!told.empty()) lines[l].standing = told[l];
            else ids[l] = distinct.Add(lines[l].words, {});
        }
    if (distinct.list.empty() || !search.stand) return;
    LineList words;
    for (const FindPattern& p : distinct.list) words.push_back(p.words);
    const std::vector<LineStanding> standings = search.stand(words, options);
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (ids[l] != kNone) lines[l].standing = standings[ids[l]];
}

// Among equal hits the likeliest first: one whose differing colours are the
// line's own cycled, then one in a table with the other lines (more other
// lines a whole number of lines away), then the nearest other line, then the address.
void OrderHits(std::vector<LineAnswer>& lines) {
    std::vector<std::pair<std::int64_t, std::size_t>> all;  // line start, line
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (lines[l].Found())
            for (const FindHit& h : lines[l].hits) all.push_back({h.address - 2 * h.first, l});
    std::sort(all.begin(), all.end());
    // Identical lines are one palette: each counts once.
    std::vector<std::size_t> same(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (same[l] = 0; lines[same[l]].words != lines[l].words;) ++same[l];
    for (std::size_t l = 0; l < lines.size(); ++l) {
        struct Ranked {
            bool cycled;
            int table;
            std::int64_t nearest;
            std::int64_t start;
            FindHit hit;
        };
        std::vector<Ranked> ranked;
        for (const FindHit& h : lines[l].hits) {
            const std::int64_t start = h.address - 2 * h.first;
            std::vector<bool> inTable(lines.size(), false);
            std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
            auto it = std::lower_bound(all.begin(), all.end(), std::make_pair(start - kTableReach, std::size_t(0)));
            for (; it != all.end() && it->first <= start + kTableReach; ++it) {
                if (it->first == start || lines[it->second].words == lines[l].words) continue;
                const std::int64_t apart = std::abs(it->first - start);
                nearest = std::min(nearest, apart);
                if (apart % kLineBytes == 0) inTable[same[it->second]] = true;
            }
            ranked.push_back({h.cycled, int(std::count(inTable.begin(), inTable.end(), true)), nearest, start, h});
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            return std::tie(b.cycled, b.table, a.nearest, a.start) < std::tie(a.cycled, a.table, b.nearest, b.start);
        });
        for (std::size_t i = 0; i < ranked.size(); ++i) lines[l].hits[i] = ranked[i].hit;
    }
}

FindAnswer Answer(const Search& search, std::int64_t fileSize, const std::vector<CramReading>& readings,
                  const FindOptions& options) {
    const bool again = bool(search.stand);
    if (readings.empty()) throw FindError("no colours in it");
    int colours = 0;
    for (const CramReading& r : readings) colours = std::max(colours, Colours(r.words));
    std::vector<const CramReading*> tried;
    for (const CramReading& r : readings)
        if (Colours(r.words) == colours) tried.push_back(&r);
    const std::size_t total = tried[0]->words.size();
    int loose = 0;
    for (const CramReading* r : tried) loose = std::max(loose, LooseColours(r->words));
    if (2 * std::size_t(colours) < total && 2 * std::size_t(loose) < total)
        throw FindError("mostly not colour words (" + std::to_string(colours) + " of " + std::to_string(total) +
                        (readings.size() > 1 ? " in either byte order" : "") + "): not a colour dump");
    std::vector<LineList> lines;
    for (const CramReading* r : tried) lines.push_back(Lines(r->words));
    if (lines[0].size() > MaxFindLines)
        throw FindError(std::to_string(lines[0].size()) + " lines of colours; find takes at most " +
                        std::to_string(MaxFindLines));

    FindOptions asked = options;
    Pass pass = RunPass(search, lines, asked);
    std::size_t chosen = BestReading(pass);
    // No line whole as the file was read: perhaps its bytes are the other way round.
    if (again && pass.Whole(chosen, lines[chosen]) == 0) {
        FindOptions other = options;
        other.littleEndian = !options.littleEndian;
        Pass swapped = RunPass(search, lines, other);
        const std::size_t best = BestReading(swapped);
        if (swapped.Whole(best, lines[best]) > 0) pass = std::move(swapped), chosen = best, asked = other;
    }

    FindAnswer answer;
    answer.source = tried[chosen]->source;
    answer.note = tried[chosen]->note;
    answer.littleEndian = asked.littleEndian;
    answer.fileSwapped = asked.littleEndian != options.littleEndian;
    answer.minColours = options.minColours;
    answer.fileSize = fileSize;
    for (std::size_t l = 0; l < lines[chosen].size(); ++l)
        answer.lines.push_back(AnswerOf(lines[chosen][l], pass.perReading[chosen][l], LineAnswer::InPlace, fileSize));
    if (again) FindChanged(search, asked, answer.lines, fileSize);
    StandNowhere(search, asked, pass.standings[chosen], answer.lines);
    OrderHits(answer.lines);
    return answer;
}

}  // namespace

bool FindAnswer::AnyFound() const {
    return std::any_of(lines.begin(), lines.end(), [](const LineAnswer& l) { return l.Found(); });
}

FindAnswer FindDump(const InputFile& file, const std::vector<CramReading>& readings, const FindOptions& options,
                    const Progress& progress) {
    Search search;
    search.find = [&](const std::vector<FindPattern>& patterns, const FindOptions& o, const LineList* standing) {
        return FindInFile(file, patterns, o, progress, standing);
    };
    if (file.Seekable())
        search.stand = [&](const LineList& lines, const FindOptions& o) { return StandInFile(file, lines, o, progress); };
    // A size of 0 may be a file that does not tell (/proc): then the end is not known.
    return Answer(search, file.Seekable() && file.Size() > 0 ? file.Size() : -1, readings, options);
}

FindAnswer FindDumpIn(std::span<const std::uint8_t> file, const std::vector<CramReading>& readings,
                      const FindOptions& options) {
    Search search;
    search.find = [&](const std::vector<FindPattern>& patterns, const FindOptions& o, const LineList*) {
        return FindResult{FindLines(file, patterns, o), {}, false};
    };
    search.stand = [&](const LineList& lines, const FindOptions& o) { return StandLines(file, lines, o); };
    return Answer(search, std::int64_t(file.size()), readings, options);
}
