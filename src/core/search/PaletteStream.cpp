#include "core/search/PaletteStream.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/search/PaletteSplit.h"
#include "core/words/ByteOrder.h"

namespace {

// The bytes a run still to be split may hold: the piece being looked at and,
// of those before, what a run under way holds. Older bytes are read again
// from a file at an offset.
class ByteHistory {
public:
    ByteHistory(const InputFile& file, std::int64_t keep) : file_(file), keep_(keep) {}

    // The piece at offset, whose bytes are not copied until Keep.
    void Look(std::span<const std::uint8_t> bytes, std::int64_t offset) {
        current_ = bytes;
        currentAt_ = offset;
    }
    // The piece looked at is let go: its bytes from offset from on are kept,
    // with those kept before it that are not before from, up to about keep_.
    void Keep(std::int64_t from) {
        while (!pieces_.empty() && pieces_.front().at + std::int64_t(pieces_.front().bytes.size()) <= from) Drop();
        // A piece counts whole towards keep_, as when all was kept, so what
        // a pipe's long run loses of its start does not change.
        const auto skip = std::size_t(std::clamp<std::int64_t>(from - currentAt_, 0, std::int64_t(current_.size())));
        if (skip < current_.size()) {
            // The buffer of a piece let go is used again: a fresh one would
            // be faulted in page by page.
            std::vector<std::uint8_t> piece = std::move(spare_);
            piece.assign(current_.begin() + std::ptrdiff_t(skip), current_.end());
            held_ += std::int64_t(current_.size());
            pieces_.push_back({currentAt_ + std::int64_t(skip), current_.size(), std::move(piece)});
        }
        while (!pieces_.empty() && held_ - std::int64_t(pieces_.front().size) >= keep_) Drop();
        currentAt_ += std::int64_t(current_.size());
        current_ = {};
    }
    // First offset whose byte can still be had.
    std::int64_t Oldest() const { return file_.Seekable() ? 0 : Start(); }

    // count bytes from offset, which lie between Oldest() and the end read:
    // in place when one piece holds them all, else gathered into scratch.
    std::span<const std::uint8_t> Bytes(std::int64_t offset, std::size_t count,
                                        std::vector<std::uint8_t>& scratch) const {
        if (offset < Start()) return scratch = file_.ReadAt(offset, count);
        scratch.clear();
        const auto gather = [&](std::int64_t at, std::span<const std::uint8_t> bytes) {
            const std::int64_t end = at + std::int64_t(bytes.size());
            if (end <= offset || scratch.size() >= count) return false;
            const auto from = std::size_t(std::max<std::int64_t>(offset - at, 0));
            const auto take = std::min(bytes.size() - from, count - scratch.size());
            if (scratch.empty() && take == count) {
                whole_ = bytes.subspan(from, take);
                return true;
            }
            scratch.insert(scratch.end(), bytes.begin() + std::ptrdiff_t(from),
                           bytes.begin() + std::ptrdiff_t(from + take));
            return false;
        };
        for (const auto& piece : pieces_)
            if (gather(piece.at, piece.bytes)) return whole_;
        if (gather(currentAt_, current_)) return whole_;
        return scratch;
    }

private:
    struct Piece {
        std::int64_t at = 0;   // offset of the first byte kept
        std::size_t size = 0;  // bytes of the piece read, kept or not
        std::vector<std::uint8_t> bytes;
    };
    std::int64_t Start() const { return pieces_.empty() ? currentAt_ : pieces_.front().at; }
    void Drop() {
        held_ -= std::int64_t(pieces_.front().size);
        spare_ = std::move(pieces_.front().bytes);
        pieces_.pop_front();
    }

    const InputFile& file_;
    std::int64_t keep_;
    std::deque<Piece> pieces_;
    std::vector<std::uint8_t> spare_;
    std::span<const std::uint8_t> current_;
    std::int64_t currentAt_ = 0, held_ = 0;
    mutable std::span<const std::uint8_t> whole_;
};

class RowMaker {
public:
    RowMaker(const InputFile& file, const RowScanOptions& options, const RowSink& sink)
        : options_(options),
          sink_(sink),
          history_(file, file.Seekable() ? std::int64_t(2) << 20 : std::int64_t(16) << 20) {}

    void Look(std::span<const std::uint8_t> bytes, std::int64_t offset) { history_.Look(bytes, offset); }
    void Keep(std::int64_t from) { history_.Keep(from); }

    void Run(const PaletteRun& run) {
        if (options_.runs) {
            ScanRow row;
            row.kind = RowKind::Run;
            row.address = run.address;
            row.length = run.length;
            row.distinct = run.distinct;
            row.score = run.score;
            return Keep(std::move(row));
        }
        std::int64_t address = run.address;
        const std::int64_t end = run.address + 2 * run.length;
        if (address < history_.Oldest()) {
            // A pipe's run longer than what is kept of it: its start is gone.
            ScanRow lost;
            lost.address = address;
            lost.length = std::min(run.length, (history_.Oldest() - address + 1) / 2);
            address += 2 * lost.length;
            Keep(std::move(lost));
        }
        const auto words = [&](std::int64_t at, std::size_t count) -> std::span<const std::uint16_t> {
            values_ = WordsFromBytes(history_.Bytes(at, 2 * count, scratch_), options_.scan.littleEndian);
            return values_;
        };
        SplitLongRun(address, end, words, [&](ScanRow&& row) { Keep(std::move(row)); });
    }

    // Rows that no run still under way can come before.
    void Flush(std::int64_t before) {
        while (!waiting_.empty() && waiting_.begin()->first < before) {
            sink_(std::move(waiting_.begin()->second));
            waiting_.erase(waiting_.begin());
        }
    }

private:
    void Keep(ScanRow&& row) {
        const std::int64_t shortest =
            row.kind == RowKind::Data ? std::max(options_.scan.minLength, ShortestDataRow) : options_.scan.minLength;
        if (row.length < shortest) return;
        if (!options_.scan.odd) return sink_(std::move(row));
        waiting_.emplace(row.address, std::move(row));
    }

    const RowScanOptions& options_;
    const RowSink& sink_;
    ByteHistory history_;
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint16_t> values_;
    std::multimap<std::int64_t, ScanRow> waiting_;
};

}  // namespace

void ScanRows(const InputFile& file, const RowScanOptions& options, const RowSink& sink, const Progress& progress) {
    RowMaker maker(file, options, sink);
    ScanOptions scan = options.scan;
    if (!options.runs) scan.minLength = std::min<std::int64_t>(scan.minLength, ShortestPalette);
    std::vector<PaletteRun> ended;
    PaletteScanner scanner(scan, [&](const PaletteRun& run) { ended.push_back(run); });
    const auto pass = [&] {
        for (const auto& run : ended) maker.Run(run);
        ended.clear();
    };
    file.ForEachPiece(SearchChunk, 0, [&](std::span<const std::uint8_t> bytes, std::int64_t, std::int64_t fresh, bool) -> bool {
        // Fed a piece at a time, well under the length that is scanned on two threads.
        scanner.Feed(bytes);
        maker.Look(bytes, fresh);
        pass();
        maker.Keep(scanner.OpenFrom());
        maker.Flush(fresh + std::int64_t(bytes.size()) - RowHoldBytes);
        return progress(fresh + std::int64_t(bytes.size()));
    });
    scanner.Finish();
    pass();
    maker.Flush(INT64_MAX);
}
