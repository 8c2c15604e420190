/*
 * Runs both searches over a file piece by piece, so the whole file is never held in memory. The
 * palette scanner carries its own state from piece to piece and needs no overlap, while the line
 * finder is shown the tail of the previous piece again.
 */
#include "search/FileSearch.h"

#include <algorithm>

std::vector<PaletteRun> ScanFile(const InputFile& file, const ScanOptions& options, const Progress& progress) {
    std::vector<PaletteRun> runs;
    PaletteScanner scanner(options, [&](const PaletteRun& run) { runs.push_back(run); });
    file.ForEachPiece(SearchChunk, 0, [&](std::span<const std::uint8_t> bytes, std::int64_t, std::int64_t fresh, bool) {
        scanner.Feed(bytes);
        if (progress) progress(fresh + std::int64_t(bytes.size()));
    });
    scanner.Finish();
    return runs;
}

std::vector<LineResult> FindInFile(const InputFile& file, const std::vector<std::vector<std::uint16_t>>& lines,
                                   const FindOptions& options, const Progress& progress) {
    LineFinder finder(lines, options);
    std::int64_t done = 0;  // sample points before this are looked at
    file.ForEachPiece(SearchChunk, 2 * FindMargin,
                      [&](std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t, bool last) {
                          const std::int64_t end = offset + std::int64_t(bytes.size());
                          // The last FindMargin bytes wait for the next piece, which starts 2 *
                          // FindMargin before this end and so still shows FindMargin bytes ahead
                          // of them. At the end of the file nothing follows, so the search runs to
                          // the end.
                          const std::int64_t to = last ? end : end - FindMargin;
                          finder.Search(bytes, offset, done, to);
                          done = std::max(done, to);
                          if (progress) progress(end);
                      });
    return finder.Results();
}
