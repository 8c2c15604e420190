#include "core/search/PaletteStream.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/search/PaletteSplit.h"
#include "core/words/ByteOrder.h"

namespace {

// The last bytes read, so a run that has just ended can be split without
// reading it again; older bytes are read again from a file at an offset.
class ByteHistory {
public:
    ByteHistory(const InputFile& file, std::int64_t keep) : file_(file), keep_(keep) {}

    void Add(std::span<const std::uint8_t> bytes) {
        // The buffer of a piece let go is used again: a fresh one would be
        // faulted in page by page for every piece.
        std::vector<std::uint8_t> piece = std::move(spare_);
        piece.assign(bytes.begin(), bytes.end());
        pieces_.push_back(std::move(piece));
        end_ += std::int64_t(bytes.size());
        held_ += std::int64_t(bytes.size());
        while (held_ - std::int64_t(pieces_.front().size()) >= keep_) {
            held_ -= std::int64_t(pieces_.front().size());
            start_ += std::int64_t(pieces_.front().size());
            spare_ = std::move(pieces_.front());
            pieces_.pop_front();
        }
    }
    // First offset whose byte can still be had.
    std::int64_t Oldest() const { return file_.Seekable() ? 0 : start_; }

    // count bytes from offset, which lie between Oldest() and the end read.
    std::vector<std::uint8_t> Bytes(std::int64_t offset, std::size_t count) const {
        if (offset < start_) return file_.ReadAt(offset, count);
        std::vector<std::uint8_t> out;
        out.reserve(count);
        std::int64_t at = start_;
        for (const auto& piece : pieces_) {
            const std::int64_t pieceEnd = at + std::int64_t(piece.size());
            if (pieceEnd > offset && out.size() < count) {
                const auto from = std::size_t(std::max<std::int64_t>(offset - at, 0));
                const auto take = std::min(piece.size() - from, count - out.size());
                out.insert(out.end(), piece.begin() + std::ptrdiff_t(from),
                           piece.begin() + std::ptrdiff_t(from + take));
            }
            at = pieceEnd;
        }
        return out;
    }

private:
    const InputFile& file_;
    std::int64_t keep_;
    std::deque<std::vector<std::uint8_t>> pieces_;
    std::vector<std::uint8_t> spare_;
    std::int64_t start_ = 0, end_ = 0, held_ = 0;
};

class RowMaker {
public:
    RowMaker(const InputFile& file, const RowScanOptions& options, const RowSink& sink)
        : options_(options),
          sink_(sink),
          history_(file, file.Seekable() ? std::int64_t(2) << 20 : std::int64_t(16) << 20) {}

    void Add(std::span<const std::uint8_t> bytes) { history_.Add(bytes); }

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
        while (address < end) {
            const auto words = std::size_t(std::min<std::int64_t>((end - address) / 2, SplitWindowWords));
            const auto values = WordsFromBytes(history_.Bytes(address, 2 * words), options_.scan.littleEndian);
            if (values.empty()) break;  // the file shrank under us
            auto rows = SplitRun(values, address);
            // Rows near a window's end may go on into the next: split again from there.
            const bool lastWindow = address + 2 * std::int64_t(values.size()) >= end;
            std::size_t take = rows.size();
            if (!lastWindow)
                while (take > 1 &&
                       rows[take - 1].address + 2 * rows[take - 1].length > address + 2 * std::int64_t(words) - 1024)
                    --take;
            for (std::size_t i = 0; i < take; ++i) {
                address = rows[i].address + 2 * rows[i].length;
                Keep(std::move(rows[i]));
            }
        }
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
        maker.Add(bytes);
        // Fed a piece at a time, well under the length that is scanned on two threads.
        scanner.Feed(bytes);
        pass();
        maker.Flush(fresh + std::int64_t(bytes.size()) - RowHoldBytes);
        return progress(fresh + std::int64_t(bytes.size()));
    });
    scanner.Finish();
    pass();
    maker.Flush(INT64_MAX);
}
