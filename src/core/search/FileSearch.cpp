#include "core/search/FileSearch.h"

#include <algorithm>
#include <atomic>

namespace {

// Two halves of a file, each read and scanned on a processor of its own: a
// piece read is looked at while still in that processor's cache. Progress
// is told on this thread; a stop ends both halves. Returns false if stopped.
bool ScanHalves(const InputFile& file, std::int64_t split, std::size_t piece, PaletteScanner& scanner,
                const ScanOptions& options, const Progress& progress) {
    const auto before = file.ReadAt(split - 1, 1);
    if (before.empty()) throw FileError(file.Path(), "The file changed while it was read");
    PaletteScanner later(options, split, before[0]);
    std::atomic<std::int64_t> laterDone{0};
    std::atomic<bool> stop{false};
    SideBySide(
        [&] {
            try {
                file.ForEachPieceIn(0, split, piece, [&](std::span<const std::uint8_t> bytes) {
                    scanner.Feed(bytes);
                    if (!progress(scanner.Offset() + laterDone)) stop = true;
                    return !stop;
                });
            } catch (...) {
                stop = true;  // the other half need not be read to its end
                throw;
            }
        },
        [&] {
            file.ForEachPieceIn(split, -1, piece, [&](std::span<const std::uint8_t> bytes) {
                if (stop) return false;
                later.Feed(bytes);
                laterDone += std::int64_t(bytes.size());
                return true;
            });
        });
    if (stop) return false;
    // A file cut short while read leaves a gap before the second half.
    if (scanner.Offset() != split) throw FileError(file.Path(), "The file changed while it was read");
    scanner.Join(later);
    progress(scanner.Offset());  // all done: nothing left to stop
    return true;
}

}  // namespace

ScanResult ScanFile(const InputFile& file, const ScanOptions& options, const Progress& progress) {
    ScanResult result;
    PaletteScanner scanner(options, [&](const PaletteRun& run) { result.runs.push_back(run); });
    const std::size_t piece = std::max<std::size_t>(options.pieces.piece, 1);
    const std::int64_t split =
        file.Seekable() && file.Size() >= std::int64_t(options.pieces.splitFrom) ? HalfwayPiece(file.Size(), piece) : 0;
    if (split > 0) {
        result.stopped = !ScanHalves(file, split, piece, scanner, options, progress);
    } else {
        result.stopped = !file.ForEachPiece(
            piece, 0, [&](std::span<const std::uint8_t> bytes, std::int64_t, std::int64_t fresh, bool) {
                scanner.Feed(bytes);
                return progress(fresh + std::int64_t(bytes.size()));
            });
    }
    // A run under way when stopped is cut short: not reported.
    if (!result.stopped) scanner.Finish();
    return result;
}

namespace {

// Every window of the file to each finder, a piece at a time, with the
// context a window needs on either side. Returns false if stopped.
template <typename... Finders>
bool SearchPieces(const InputFile& file, const Progress& progress, Finders&... finders) {
    std::int64_t done = 0;  // windows starting before this are looked at
    return file.ForEachPiece(SearchChunk, 2 * FindMargin,
                             [&](std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t, bool last) {
                                 const std::int64_t end = offset + std::int64_t(bytes.size());
                                 const std::int64_t to = last ? end : end - FindMargin;
                                 (finders.Search(bytes, offset, done, to), ...);
                                 done = std::max(done, to);
                                 return progress(end);
                             });
}

}  // namespace

FindResult FindInFile(const InputFile& file, const std::vector<FindPattern>& patterns, const FindOptions& options,
                      const Progress& progress, const std::vector<std::vector<std::uint16_t>>* standing) {
    LineFinder finder(patterns, options);
    if (!standing) {
        const bool ended = SearchPieces(file, progress, finder);
        return FindResult{finder.Results(), {}, !ended};
    }
    StandingFinder stander(*standing, options);
    const bool ended = SearchPieces(file, progress, finder, stander);
    return FindResult{finder.Results(), stander.Results(), !ended};
}

std::vector<LineStanding> StandInFile(const InputFile& file, const std::vector<std::vector<std::uint16_t>>& lines,
                                      const FindOptions& options, const Progress& progress) {
    StandingFinder stander(lines, options);
    SearchPieces(file, progress, stander);
    return stander.Results();
}
