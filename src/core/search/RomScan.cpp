/*
 * Scans a file held whole in memory and gives out its rows in address order, each with the places
 * that point at it. Runs of colour words and the palette starts found through references are
 * merged into stretches. A stretch with starts inside is split at them by SplitPointed, one
 * without goes to SplitLongRun. Both hand their rows to RomRows, which drops the short ones, adds
 * referrers and holds the rest until no later stretch can begin before them.
 */
#include "core/search/RomScan.h"

#include <algorithm>
#include <map>

#include "core/search/PaletteStarts.h"
#include "core/search/PointedSplit.h"
#include "core/words/ByteOrder.h"

bool ScansAsRom(const InputFile& file, const RowScanOptions& options) {
    return !options.runs && file.Seekable() && file.Size() > 0 && file.Size() <= LargestRom;
}

void ScanFileRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink,
                  const Progress& progress) {
    if (ScansAsRom(file, options)) return ScanRomRows(file, options, sink, progress);
    ScanRows(file, options, sink, progress);
}

namespace {

// Half-open: end is the byte after the last word. An odd stretch begins at an odd address, so its
// words are not those of the file's even-aligned word array.
struct Stretch {
    std::int64_t begin = 0, end = 0;  // bytes
    bool odd = false;
};

// The stretches to split, in address order: the runs of colour words, each
// at even addresses widened to take in the words a start points at that
// may be colours with stray bits (a line of them, or the length its pointer
// gives), stretches that meet made one.
std::vector<Stretch> Stretches(const std::vector<PaletteRun>& runs, const std::vector<PaletteStart>& starts,
                               std::span<const std::uint16_t> words) {
    std::vector<Stretch> even, out;
    for (const PaletteRun& run : runs)
        if (run.address % 2 == 0) even.push_back({run.address, run.address + 2 * run.length});
    for (const PaletteStart& start : starts) {
        const auto at = std::size_t(start.address / 2);
        // A start without a length hint still reaches for a whole line; the loop below stops
        // sooner at the file's end or at a word that cannot be a colour.
        const std::size_t reach = std::max<std::size_t>(ColoursPerLine, std::size_t(start.lengthHint));
        std::size_t n = 0;
        while (at + n < words.size() && n < reach && MayBeColour(words[at + n])) ++n;
        if (n > 0) even.push_back({start.address, start.address + 2 * std::int64_t(n)});
    }
    std::sort(even.begin(), even.end(), [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
    for (const Stretch& s : even) {
        // Only overlap joins: 0x100..0x120 and 0x110..0x140 become 0x100..0x140, while one
        // beginning at 0x120 stays apart. The larger end is kept because a later stretch may lie
        // wholly inside the one before.
        if (!out.empty() && s.begin < out.back().end) out.back().end = std::max(out.back().end, s.end);
        else out.push_back(s);
    }
    // Added after the merge, so that odd runs never join even ones, whose words are a byte out of
    // step with theirs.
    for (const PaletteRun& run : runs)
        if (run.address % 2 != 0) out.push_back({run.address, run.address + 2 * run.length, true});
    std::stable_sort(out.begin(), out.end(), [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
    return out;
}

std::vector<std::uint32_t> ReferrersOf(const ReferenceSet& refs, std::int64_t address) {
    std::vector<std::uint32_t> from;
    for (const Reference& ref : refs.ReferrersOf(address)) from.push_back(ref.from);
    return from;
}

// An odd stretch may overlap an even one, so rows do not arrive in address order and have to wait
// here. The options, sink and references are held by reference and must outlive this object.
class RomRows {
public:
    RomRows(const RowScanOptions& options, const RowSink& sink, const ReferenceSet& refs)
        : options_(options), sink_(sink), refs_(refs) {}

    void Keep(ScanRow&& row) {
        // Measured against the caller's own minimum, not the lowered one ScanRomRows scans with.
        const std::int64_t shortest =
            row.kind == RowKind::Data ? std::max(options_.scan.minLength, ShortestDataRow) : options_.scan.minLength;
        if (row.length < shortest) return;
        row.referrers = ReferrersOf(refs_, row.address);
        for (FoundPalette& p : row.palettes) p.referrers = ReferrersOf(refs_, p.address);
        waiting_.emplace(row.address, std::move(row));
    }
    // Rows that no stretch still to split can come before.
    void Flush(std::int64_t before) {
        // A row exactly at before keeps waiting, since the next stretch may still give rows for
        // that address.
        while (!waiting_.empty() && waiting_.begin()->first < before) {
            sink_(std::move(waiting_.begin()->second));
            waiting_.erase(waiting_.begin());
        }
    }

private:
    const RowScanOptions& options_;
    const RowSink& sink_;
    const ReferenceSet& refs_;
    std::multimap<std::int64_t, ScanRow> waiting_;
};

}  // namespace

void ScanRomRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink,
                 const Progress& progress) {
    const std::vector<std::uint8_t> bytes = file.ReadAt(0, std::size_t(file.Size()));
    const bool little = options.scan.littleEndian;
    ScanOptions scan = options.scan;
    // Lowered so that a run too short by itself can still become part of a longer stretch; Keep
    // applies the caller's minimum to the finished rows.
    scan.minLength = std::min<std::int64_t>(scan.minLength, ShortestPalette);
    auto runs = ScanBytes(bytes, scan);
    const std::vector<std::uint16_t> words = WordsFromBytes(bytes, little);
    const ReferenceSet refs = FindReferences(words);
    const std::vector<PaletteStart> starts = FindPaletteStarts(refs, words);
    RomRows rows(options, sink, refs);
    const auto keep = [&](ScanRow&& row) { rows.Keep(std::move(row)); };
    // Backs the span that the odd read returns, so each read ends the life of the span before it.
    std::vector<std::uint16_t> oddWords;
    for (const Stretch& s : Stretches(runs, starts, words)) {
        rows.Flush(s.begin);
        if (s.odd) {
            const auto read = [&](std::int64_t at, std::size_t count) -> std::span<const std::uint16_t> {
                oddWords = WordsFromBytes(std::span(bytes).subspan(std::size_t(at), 2 * count), little);
                return oddWords;
            };
            SplitLongRun(s.begin, s.end, read, keep);
            continue;
        }
        // The binary search relies on starts being in ascending address order.
        const auto first = std::lower_bound(starts.begin(), starts.end(), s.begin,
                                            [](const PaletteStart& p, std::int64_t a) { return p.address < a; });
        std::vector<PointedStart> inside;
        // Starts become word offsets within the stretch: 0x120 in a stretch from 0x100 is word 16.
        for (auto it = first; it != starts.end() && it->address < s.end; ++it)
            inside.push_back({std::size_t(it->address - s.begin) / 2, it->lengthHint});
        const auto stretch = std::span(words).subspan(std::size_t(s.begin / 2), std::size_t(s.end - s.begin) / 2);
        if (inside.empty()) {
            const auto read = [&](std::int64_t at, std::size_t count) {
                return stretch.subspan(std::size_t(at - s.begin) / 2, count);
            };
            SplitLongRun(s.begin, s.end, read, keep);
        } else {
            for (ScanRow& row : SplitPointed(stretch, s.begin, inside)) keep(std::move(row));
        }
    }
    // No stretch follows the last one to push its rows out, so everything still waiting goes now.
    rows.Flush(INT64_MAX);
    progress(std::int64_t(bytes.size()));
}
