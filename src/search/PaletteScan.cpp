/*
 * Cuts a byte stream into two-byte words for ScanWords, in one pass for even addresses and, on
 * request, another for odd ones. Each parity keeps its current run and any unpaired byte in its
 * own ScanPhase between Feed calls. Finish must follow the last piece, or a run reaching the end
 * of the stream goes unreported.
 */
#include "search/PaletteScan.h"

#include "colour/ColourWord.h"

PaletteScanner::PaletteScanner(const ScanOptions& options, Sink sink) : options_(options), sink_(std::move(sink)) {
    if (options_.minLength < 1) options_.minLength = 1;
}

void PaletteScanner::Feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    FeedPhase(phases_[0], 0, bytes);
    if (options_.odd) FeedPhase(phases_[1], 1, bytes);
    // Moved on only after both phases, which work out their alignment from the piece's start.
    offset_ += std::int64_t(bytes.size());
}

void PaletteScanner::FeedPhase(ScanPhase& phase, int parity, std::span<const std::uint8_t> bytes) {
    const ScanKernelArgs args{&options_, &sink_};
    // With offset_ 101 and parity 0, byte 0 completes the word at address 100 and whole words
    // start at index 1.
    std::size_t first = (offset_ & 1) == parity ? 0 : 1;
    if (first == 1) {
        // The first byte ends a word begun in the previous piece.
        if (phase.hasPending) {
            const std::uint8_t pair[2] = {phase.pending, bytes[0]};
            ScanWords(phase, pair, 1, offset_ - 1, args);
        }
        phase.hasPending = false;
    }
    if (bytes.size() <= first) return;
    const std::size_t words = (bytes.size() - first) / 2;
    ScanWords(phase, bytes.data() + first, words, offset_ + std::int64_t(first), args);
    phase.hasPending = (bytes.size() - first) % 2 != 0;
    if (phase.hasPending) phase.pending = bytes.back();
}

void PaletteScanner::Finish() {
    for (ScanPhase& phase : phases_) {
        if (phase.runStart >= 0) ReportRun(phase, ScanKernelArgs{&options_, &sink_});
        phase.runStart = -1;
        // A byte still unpaired here is dropped, as it makes no word.
        phase.hasPending = false;
    }
}

void ReportRun(const ScanPhase& phase, const ScanKernelArgs& args) {
    const RunFeatures& run = phase.run;
    if (run.length < args.options->minLength) return;
    // Counted after the length test, since Distinct goes through all 512 marks.
    const std::int32_t distinct = run.Distinct();
    if (distinct > 1) (*args.sink)(PaletteRun{phase.runStart, run.length, distinct, PaletteScore(run, distinct)});
}

std::vector<PaletteRun> ScanBytes(std::span<const std::uint8_t> bytes, const ScanOptions& options) {
    std::vector<PaletteRun> runs;
    PaletteScanner scanner(options, [&](const PaletteRun& run) { runs.push_back(run); });
    scanner.Feed(bytes);
    scanner.Finish();
    return runs;
}
