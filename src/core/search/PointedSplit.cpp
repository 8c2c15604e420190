#include "core/search/PointedSplit.h"

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/search/PaletteSplit.h"

namespace {

constexpr std::size_t Line = ColoursPerLine;

// The words as the hardware reads them, with the repeats of a padding word
// left out: the word named most often, when three times or more (a palette
// names a colour once, black maybe twice).
std::vector<std::uint16_t> Cleaned(std::span<const std::uint16_t> words) {
    std::vector<std::uint16_t> out(words.size());
    std::transform(words.begin(), words.end(), out.begin(), [](std::uint16_t w) { return w & LevelBits; });
    std::uint16_t filler = 0;
    std::size_t most = 0;
    for (const std::uint16_t w : out) {
        const auto n = std::size_t(std::count(out.begin(), out.end(), w));
        if (n > most) filler = w, most = n;
    }
    if (most < 3) return out;
    const auto first = std::find(out.begin(), out.end(), filler);
    out.erase(std::remove(first + 1, out.end(), filler), out.end());
    return out;
}

// How long the palette pointed at from starts[k] is: the length its pointer
// gives, else up to the next start when that is within a line, else the
// lines of 16 that look like palettes (a table indexed by number; the code
// may point at a line of it too), else one line.
std::size_t PointedLength(std::span<const std::uint16_t> w, std::span<const PointedStart> starts, std::size_t k) {
    const PointedStart& start = starts[k];
    const std::size_t left = w.size() - start.at;
    if (start.lengthHint > 0) return std::min(std::size_t(start.lengthHint), left);
    std::size_t next = k + 1 < starts.size() ? starts[k + 1].at : w.size();
    if (next - start.at <= Line) return std::max<std::size_t>(next - start.at, 1);
    std::size_t lines = 0;
    for (std::size_t at = start.at; at + Line <= w.size(); at += Line, ++lines) {
        while (next < at + Line && (next - start.at) % Line == 0 && ++k + 1 < starts.size()) next = starts[k + 1].at;
        if (next < at + Line && next > at) break;  // a start inside the line: it ends the table
        if (ScorePointed(w.subspan(at, Line)) < PaletteScoreFloor) break;
    }
    return lines >= 2 ? lines * Line : std::min(Line, left);
}

class PointedRows {
public:
    PointedRows(std::span<const std::uint16_t> w, std::int64_t address) : w_(w), address_(address) {}

    // Runs of colour words between the palettes pointed at, split as any run is.
    void Plain(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to;) {
            if (!IsColourWord(w_[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < to && IsColourWord(w_[end])) ++end;
            const auto run = w_.subspan(i, end - i);
            if (DistinctWords(run) > 1) {
                const std::int64_t base = Address(i);
                SplitLongRun(
                    base, Address(end),
                    [&](std::int64_t at, std::size_t count) { return run.subspan(std::size_t(at - base) / 2, count); },
                    [&](ScanRow&& row) { rows_.push_back(std::move(row)); });
            }
            i = end;
        }
    }

    // Whether the words from start look like a palette, or lines of a table, of length words.
    bool LooksLikePalette(std::size_t start, std::size_t length) const { return Row(start, length).score >= PaletteScoreFloor; }

    // The palette, or lines of a table, from start for length words.
    void Pointed(std::size_t start, std::size_t length) { rows_.push_back(Row(start, length)); }

    std::vector<ScanRow> Finish() { return std::move(rows_); }

private:
    std::int64_t Address(std::size_t i) const { return address_ + 2 * std::int64_t(i); }
    ScanRow Row(std::size_t start, std::size_t length) const {
        ScanRow row;
        row.address = Address(start);
        row.length = std::int64_t(length);
        row.distinct = DistinctWords(w_.subspan(start, length));
        for (std::size_t at = start; at < start + length; at += Line) {
            const std::size_t n = std::min(Line, start + length - at);
            const auto words = w_.subspan(at, n);
            row.palettes.push_back({Address(at), std::int32_t(n), DistinctWords(words), ScorePointed(words), {}});
        }
        row.kind = row.palettes.size() > 1 ? RowKind::Table : RowKind::Palette;
        row.score = row.palettes.size() > 1 ? ScoreTable(row.palettes) : row.palettes[0].score;
        return row;
    }
    std::span<const std::uint16_t> w_;
    std::int64_t address_;
    std::vector<ScanRow> rows_;
};

}  // namespace

int ScorePointed(std::span<const std::uint16_t> words) {
    const auto cleaned = Cleaned(words);
    return ScorePalette(cleaned);
}

std::vector<ScanRow> SplitPointed(std::span<const std::uint16_t> w, std::int64_t address,
                                  std::span<const PointedStart> starts) {
    PointedRows rows(w, address);
    std::size_t done = 0, plainFrom = 0;  // words before done are in rows, from plainFrom split as any run
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t at = starts[k].at;
        if (at < done || at >= w.size()) continue;  // inside the palette before
        const std::size_t length = PointedLength(w, starts, k);
        // Pointed-at words that do not look like a palette (tiles, a table
        // of numbers) cut nothing: they are split with what lies around them.
        if (!rows.LooksLikePalette(at, length)) continue;
        rows.Plain(plainFrom, at);
        rows.Pointed(at, length);
        done = plainFrom = at + length;
    }
    rows.Plain(plainFrom, w.size());
    return rows.Finish();
}
