#include "core/search/PaletteSplit.h"

#include <algorithm>

#include "core/colour/ColourWord.h"

namespace {

constexpr std::size_t LongestPalette = ColoursPerLine;

// Words that leave green at 0 everywhere score 20 at most as a palette.
bool HasGreen(std::uint16_t word) { return LevelOf(word, 1) != 0; }

// Two palettes of a table: the same colours at a quarter of the places or
// more (at least two), or the same first colour named nowhere else in either
// (a table of palettes that share only their clear colour).
int SameColours(std::span<const std::uint16_t> w, std::size_t a, std::size_t b, std::size_t period) {
    int same = 0;
    for (std::size_t c = 0; c < period; ++c) same += w[a + c] == w[b + c];
    return same;
}

bool Resemble(std::span<const std::uint16_t> w, std::size_t a, std::size_t b, std::size_t period) {
    const int same = SameColours(w, a, b, period);
    if (same >= std::max(2, int(period) / 4)) return same < int(period) || DistinctWords(w.subspan(a, period)) > 2;
    if (w[a] != w[b]) return false;
    for (std::size_t c = 1; c < period; ++c)
        if (w[a + c] == w[a] || w[b + c] == w[b]) return false;
    return true;
}

std::size_t CountBlocks(std::span<const std::uint16_t> w, std::size_t start, std::size_t period) {
    if (start + period > w.size()) return 0;
    std::size_t count = 1;
    while (start + (count + 1) * period <= w.size() &&
           Resemble(w, start + (count - 1) * period, start + count * period, period))
        ++count;
    return count;
}

// Where in a period of a table the palettes begin: where colour 0 comes back
// most often if that is in most palettes (black may be anywhere in a few),
// else where the table was first seen.
std::size_t TablePhase(std::span<const std::uint16_t> w, std::size_t start, std::size_t period, std::size_t count) {
    std::size_t best = 0, bestHits = 0;
    for (std::size_t phase = 0; phase < period; ++phase) {
        std::size_t hits = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = start + phase + k * period;
            hits += i < w.size() && w[i] == 0 && (i == 0 || w[i - 1] != 0);
        }
        if (hits > bestHits && 2 * hits > count) best = phase, bestHits = hits;
    }
    return best;
}

FoundPalette Palette(std::span<const std::uint16_t> w, std::size_t start, std::size_t length, std::int64_t address) {
    const auto words = w.subspan(start, length);
    return {address + 2 * std::int64_t(start), std::int32_t(length), DistinctWords(words), ScorePalette(words), {}};
}

class RowBuilder {
public:
    RowBuilder(std::span<const std::uint16_t> w, std::int64_t address) : w_(w), address_(address) {}

    void Data(std::size_t start, std::size_t end) {
        if (end <= start) return;
        if (dataEnd_ == start && !rows_.empty() && rows_.back().kind == RowKind::Data) {
            rows_.back().length += std::int64_t(end - start);
        } else {
            ScanRow row;
            row.address = address_ + 2 * std::int64_t(start);
            row.length = std::int64_t(end - start);
            rows_.push_back(row);
        }
        dataEnd_ = end;
    }
    void Add(ScanRow row, std::size_t start, std::size_t end) {
        if (row.score < PaletteScoreFloor) return Data(start, end);
        row.address = address_ + 2 * std::int64_t(start);
        row.length = std::int64_t(end - start);
        row.distinct = DistinctWords(w_.subspan(start, end - start));
        rows_.push_back(std::move(row));
    }
    std::vector<ScanRow> Finish() {
        for (auto& row : rows_)
            if (row.kind == RowKind::Data) {
                const auto start = std::size_t(row.address - address_) / 2;
                row.distinct = DistinctWords(w_.subspan(start, std::size_t(row.length)));
            }
        return std::move(rows_);
    }

private:
    std::span<const std::uint16_t> w_;
    std::int64_t address_;
    std::vector<ScanRow> rows_;
    std::size_t dataEnd_ = std::size_t(-1);
};

}  // namespace

TableSpan FindTable(std::span<const std::uint16_t> w, std::size_t from) {
    TableSpan best;
    for (std::size_t period = LongestPalette; period >= ShortestPalette; --period) {
        const std::size_t seen = CountBlocks(w, from, period);
        if (seen < 2) continue;
        const std::size_t start = from + TablePhase(w, from, period, seen);
        const std::size_t count = CountBlocks(w, start, period);
        // Two palettes alone must share half their colours: a few by chance are common.
        if (count == 2 && SameColours(w, start, start + period, period) < int(period) / 2) continue;
        // The most words; among equals the shorter period, of which the longer is a multiple.
        if (count >= 2 && count * period >= best.count * best.period) best = {start, period, count};
    }
    return best;
}

namespace {

// Each word scored once per length it may end a palette of: the split that
// gives the most palette words, weighed by their scores, with a cost for each
// palette so that one line is not taken for two, and a little more for a whole
// line of 16 colours, the length most palettes have.
constexpr int PieceCost = 150;
constexpr int LineBonus = 200;

void SplitPlain(std::span<const std::uint16_t> w, std::size_t start, std::size_t end, std::int64_t address,
                RowBuilder& rows) {
    if (end <= start) return;
    const std::size_t n = end - start;
    // A few words in a long run of tiles or tables often look like a short
    // palette; short palettes are believed where they stand alone.
    const std::size_t shortest = w.size() <= LongestPalette + ShortestPalette ? ShortestPalette : 8;
    std::vector<int> best(n + 1, 0);
    std::vector<std::uint8_t> take(n + 1, 0);  // palette length ending here, 0: a word of data
    // Words with green before each place: words without any score too low
    // to be a palette, which this tells at once.
    std::vector<std::uint32_t> green(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) green[i + 1] = green[i] + HasGreen(w[start + i]);
    for (std::size_t i = 1; i <= n; ++i) {
        best[i] = best[i - 1];
        for (std::size_t length = shortest; length <= std::min(i, LongestPalette); ++length) {
            if (green[i] == green[i - length]) continue;
            const int score = ScoreIfMayBePalette(w.subspan(start + i - length, length));
            if (score < PaletteScoreFloor) continue;
            const int value =
                best[i - length] + score * int(length) - PieceCost + (length == LongestPalette ? LineBonus : 0);
            if (value > best[i]) best[i] = value, take[i] = std::uint8_t(length);
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // start, length; back to front
    for (std::size_t i = n; i > 0;) {
        const std::size_t length = take[i] ? take[i] : 1;
        pieces.emplace_back(start + i - length, take[i]);
        i -= length;
    }
    std::reverse(pieces.begin(), pieces.end());
    for (std::size_t k = 0; k < pieces.size();) {
        const auto [at, length] = pieces[k];
        if (length == 0) {
            rows.Data(at, at + 1);
            ++k;
            continue;
        }
        // Palettes of one length back to back are a table.
        std::size_t count = 1;
        while (k + count < pieces.size() && pieces[k + count].second == length) ++count;
        ScanRow row;
        row.kind = count > 1 ? RowKind::Table : RowKind::Palette;
        for (std::size_t j = 0; j < count; ++j) row.palettes.push_back(Palette(w, at + j * length, length, address));
        row.score = count > 1 ? ScoreTable(row.palettes) : row.palettes[0].score;
        rows.Add(std::move(row), at, at + count * length);
        k += count;
    }
}

}  // namespace

std::vector<ScanRow> SplitRun(std::span<const std::uint16_t> w, std::int64_t address) {
    RowBuilder rows(w, address);
    // No palette nor table of them can score enough without green: all data.
    if (std::none_of(w.begin(), w.end(), HasGreen)) {
        rows.Data(0, w.size());
        return rows.Finish();
    }
    std::size_t done = 0;  // words before this are in rows
    for (std::size_t i = 0; i < w.size();) {
        const TableSpan table = FindTable(w, i);
        if (table.count < 2) {
            i += ShortestPalette;
            continue;
        }
        ScanRow row;
        row.kind = RowKind::Table;
        for (std::size_t k = 0; k < table.count; ++k)
            row.palettes.push_back(Palette(w, table.start + k * table.period, table.period, address));
        row.score = ScoreTable(row.palettes);
        SplitPlain(w, done, table.start, address, rows);
        // A table that is no palettes (tiles repeat too) is data as a whole:
        // looking again inside it would find the same table word after word.
        done = table.start + table.count * table.period;
        rows.Add(std::move(row), table.start, done);
        i = done;
    }
    SplitPlain(w, done, w.size(), address, rows);
    return rows.Finish();
}

std::int32_t PaletteLengthAt(std::span<const std::uint16_t> words) {
    const auto rows = SplitRun(words, 0);
    if (!rows.empty() && rows[0].address == 0 && !rows[0].palettes.empty()) return rows[0].palettes[0].length;
    return std::int32_t(words.size());
}

void SplitLongRun(std::int64_t address, std::int64_t end, const RunWords& words,
                  const std::function<void(ScanRow&&)>& keep) {
    while (address < end) {
        const auto count = std::size_t(std::min<std::int64_t>((end - address) / 2, SplitWindowWords));
        const auto values = words(address, count);
        if (values.empty()) break;  // the file shrank under us
        auto rows = SplitRun(values, address);
        const bool lastWindow = address + 2 * std::int64_t(values.size()) >= end;
        std::size_t take = rows.size();
        if (!lastWindow)
            while (take > 1 &&
                   rows[take - 1].address + 2 * rows[take - 1].length > address + 2 * std::int64_t(count) - 1024)
                --take;
        for (std::size_t i = 0; i < take; ++i) {
            address = rows[i].address + 2 * rows[i].length;
            keep(std::move(rows[i]));
        }
    }
}
