/*
 * Finds runs of colour words in a byte stream by keeping one state for even and one for odd
 * addresses, each with its open run and an unpaired byte between pieces. Feed cuts a long piece in
 * two, scans the halves side by side with separate scanners, and joins the second to the first.
 * The second scanner holds back the run at its first word until Join knows what came before it.
 * Finish must follow the last Feed, or runs still open are never reported.
 */
#include "core/search/PaletteScan.h"

#include <algorithm>

#include "core/colour/ColourWord.h"
#include "core/search/ScanKernel.h"
#include "core/words/ByteOrder.h"

PaletteScanner::PaletteScanner(const ScanOptions& options, Sink sink) : options_(options), sink_(std::move(sink)) {
    if (options_.minLength < 1) options_.minLength = 1;
    ActiveScanKernel();  // a kernel the environment asks for in vain stops the scan before it starts
}

PaletteScanner::PaletteScanner(const ScanOptions& options, std::int64_t offset, std::uint8_t before)
    : PaletteScanner(options, [this](const PaletteRun& run) { waiting_.push_back(run); }) {
    joined_ = true;
    // With offset 10, the odd phase holds the word at 9 and the even phase the word at 10.
    offset_ = offset;
    // The word of the other parity begins with the byte before.
    ScanPhase& straddling = phases_[(offset - 1) & 1];
    straddling.hasPending = true;
    straddling.pending = before;
    straddling.holdAt = offset - 1;
    phases_[offset & 1].holdAt = offset;
}

void PaletteScanner::Feed(std::span<const std::uint8_t> bytes) {
    const std::int64_t half = HalfwayPiece(std::int64_t(bytes.size()), 1);
    if (joined_ || bytes.size() < options_.pieces.splitFrom || half == 0) return FeedHere(bytes);
    PaletteScanner later(options_, offset_ + half, bytes[std::size_t(half) - 1]);
    SideBySide([&] { FeedHere(bytes.first(std::size_t(half))); },
               [&] { later.FeedHere(bytes.subspan(std::size_t(half))); });
    // Only now do the later half's runs reach the sink, and offset_ moves to the end of the whole
    // piece.
    Join(later);
}

void PaletteScanner::FeedHere(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    FeedPhase(phases_[0], 0, bytes);
    if (options_.odd) FeedPhase(phases_[1], 1, bytes);
    offset_ += std::int64_t(bytes.size());
}

void PaletteScanner::FeedPhase(ScanPhase& phase, int parity, std::span<const std::uint8_t> bytes) {
    std::size_t first = (offset_ & 1) == parity ? 0 : 1;
    if (first == 1) {
        // The first byte ends a word begun in the previous piece.
        if (phase.hasPending) {
            const std::uint8_t pair[2] = {phase.pending, bytes[0]};
            ScanFrom(phase, pair, 1, offset_ - 1);
        }
        // Cleared before the early return below, or a one-byte piece would leave the used byte to
        // be paired again.
        phase.hasPending = false;
    }
    if (bytes.size() <= first) return;
    const std::size_t words = (bytes.size() - first) / 2;
    ScanFrom(phase, bytes.data() + first, words, offset_ + std::int64_t(first));
    // Five bytes give two words either way: with first at 0 the fifth byte waits, with first at 1
    // none does.
    phase.hasPending = (bytes.size() - first) % 2 != 0;
    if (phase.hasPending) phase.pending = bytes.back();
}

void PaletteScanner::ScanFrom(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address) {
    // A plain scanner has holdAt at -1, which no address equals, so it skips this.
    if (words > 0 && address == phase.holdAt && !phase.looked) {
        phase.looked = true;
        // The run to hold is begun here: the kernel would pass over a short
        // one, and it may not be short once joined.
        const auto word = LoadWord(p, options_.littleEndian);
        if (!IsColourWord(word)) {
            // Tells Join that a run reaching the split ended there.
            phase.holdAt = -1;
        } else {
            phase.runStart = address;
            phase.run.Start(word);
            p += 2;
            --words;
            address += 2;
        }
    }
    if (words > 0) ScanWords(phase, p, words, address, ScanKernelArgs{&options_, &sink_});
}

void PaletteScanner::Join(PaletteScanner& later) {
    const ScanKernelArgs args{&options_, &sink_};
    for (int parity = 0; parity < 2; ++parity) {
        ScanPhase& here = phases_[parity];
        ScanPhase& there = later.phases_[parity];
        if (there.holdAt >= 0 && !there.looked) {
            // later did not come to a word of this parity: this run goes on.
            here.hasPending = there.hasPending;
            here.pending = there.pending;
            continue;
        }
        const bool leadGoesOn = there.holdAt >= 0 && there.runStart == there.holdAt;
        if (here.runStart >= 0) {
            if (there.hasHeld) {
                here.run.Append(there.held);
                Report(here.runStart, here.run, args);
            } else if (leadGoesOn) {
                // The joined run is put into there, because there replaces here below.
                here.run.Append(there.run);
                there.run = here.run;
                there.runStart = here.runStart;
            } else {
                Report(here.runStart, here.run, args);  // it ended at the split
            }
        } else if (there.hasHeld) {
            Report(there.holdAt, there.held, args);
        }
        // Left set, holdAt would make ReportRun hold back a run that began at the split, and it
        // would never reach the sink.
        there.holdAt = -1;
        there.looked = there.hasHeld = false;
        here = there;
    }
    for (const PaletteRun& run : later.waiting_) sink_(run);
    later.waiting_.clear();
    offset_ = later.offset_;
}

// The lowest address still needed: at offset 100 it is 99, whose byte may begin a word, or 90 if a
// run open since 90 is under way.
std::int64_t PaletteScanner::OpenFrom() const {
    std::int64_t from = std::max<std::int64_t>(offset_ - 1, 0);
    for (const ScanPhase& phase : phases_)
        if (phase.runStart >= 0) from = std::min(from, phase.runStart);
    return from;
}

void PaletteScanner::Finish() {
    for (ScanPhase& phase : phases_) {
        if (phase.runStart >= 0) ReportRun(phase, ScanKernelArgs{&options_, &sink_});
        // A second Finish then reports nothing; a byte left without a partner is dropped, being no
        // word.
        phase.runStart = -1;
        phase.hasPending = false;
    }
}

void Report(std::int64_t start, const RunFeatures& run, const ScanKernelArgs& args) {
    if (run.length < args.options->minLength) return;
    const std::int32_t distinct = run.Distinct();
    if (distinct > 1) (*args.sink)(PaletteRun{start, run.length, distinct, PaletteScore(run, distinct)});
}

// Length is not checked for a held run: with minLength 16, 8 words after the split count once
// joined to 10 before it.
void ReportRun(ScanPhase& phase, const ScanKernelArgs& args) {
    if (phase.runStart == phase.holdAt) {
        phase.held = phase.run;
        phase.hasHeld = true;
        return;
    }
    Report(phase.runStart, phase.run, args);
}

std::vector<PaletteRun> ScanBytes(std::span<const std::uint8_t> bytes, const ScanOptions& options) {
    std::vector<PaletteRun> runs;
    PaletteScanner scanner(options, [&](const PaletteRun& run) { runs.push_back(run); });
    scanner.Feed(bytes);
    scanner.Finish();
    return runs;
}
