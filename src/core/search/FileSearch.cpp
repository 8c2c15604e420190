#include "core/search/FileSearch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace {

// Two halves of a file, each read and scanned on a processor of its own: a
// piece read is looked at while still in that processor's cache.
void ScanHalves(const InputFile& file, PaletteScanner& scanner, const ScanOptions& options, const Progress& progress) {
    const std::int64_t split = file.Size() / 2 / std::int64_t(SearchChunk) * std::int64_t(SearchChunk);
    const auto before = file.ReadAt(split - 1, 1);
    if (before.empty()) throw InputFileError(file.Path(), "The file changed while it was read");
    PaletteScanner later(options, split, before[0]);
    std::atomic<std::int64_t> laterDone{0};
    std::exception_ptr error;
    const auto readLater = [&] {
        try {
            file.ForEachPieceIn(split, -1, SearchChunk, [&](std::span<const std::uint8_t> bytes) {
                later.Feed(bytes);
                laterDone += std::int64_t(bytes.size());
            });
        } catch (...) {
            error = std::current_exception();
        }
    };
    {
        std::jthread other;
        try {
            other = std::jthread(readLater);
        } catch (const std::system_error&) {
            // No thread to be had: the second half is read here, after the first.
        }
        file.ForEachPieceIn(0, split, SearchChunk, [&](std::span<const std::uint8_t> bytes) {
            scanner.Feed(bytes);
            if (progress) progress(scanner.Offset() + laterDone);
        });
        if (!other.joinable()) readLater();
    }
    if (error) std::rethrow_exception(error);
    // A file cut short while read leaves a gap before the second half.
    if (scanner.Offset() != split) throw InputFileError(file.Path(), "The file changed while it was read");
    scanner.Join(later);
    if (progress) progress(scanner.Offset());
}

}  // namespace

std::vector<PaletteRun> ScanFile(const InputFile& file, const ScanOptions& options, const Progress& progress) {
    std::vector<PaletteRun> runs;
    PaletteScanner scanner(options, [&](const PaletteRun& run) { runs.push_back(run); });
    if (file.Seekable() && file.Size() >= std::int64_t(ScanSplitBytes)) {
        ScanHalves(file, scanner, options, progress);
    } else {
        file.ForEachPiece(SearchChunk, 0,
                          [&](std::span<const std::uint8_t> bytes, std::int64_t, std::int64_t fresh, bool) {
                              scanner.Feed(bytes);
                              if (progress) progress(fresh + std::int64_t(bytes.size()));
                          });
    }
    scanner.Finish();
    return runs;
}

std::vector<LineResult> FindInFile(const InputFile& file, const std::vector<FindPattern>& patterns,
                                   const FindOptions& options, const Progress& progress) {
    LineFinder finder(patterns, options);
    std::int64_t done = 0;  // word pairs starting before this are looked at
    file.ForEachPiece(SearchChunk, 2 * FindMargin,
                      [&](std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t, bool last) {
                          const std::int64_t end = offset + std::int64_t(bytes.size());
                          const std::int64_t to = last ? end : end - FindMargin;
                          finder.Search(bytes, offset, done, to);
                          done = std::max(done, to);
                          if (progress) progress(end);
                      });
    return finder.Results();
}
