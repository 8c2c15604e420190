#pragma once
// Runs of colour words in a byte stream: every maximal run of at least
// minLength consecutive colour words (spare bits clear), at even addresses
// and on request odd ones too, leaving out runs of one repeated word. The
// stream is fed in pieces of any size, so a file of any length is scanned in
// fixed memory; runs crossing piece edges come out whole.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/search/RunScore.h"

struct ScanOptions {
    std::int64_t minLength = ColoursPerLine;
    bool littleEndian = false;
    bool odd = false;
};

struct PaletteRun {
    std::int64_t address = 0;
    std::int64_t length = 0;  // words
    std::int32_t distinct = 0;
    int score = 0;
    friend bool operator==(const PaletteRun&, const PaletteRun&) = default;
};

// One parity of addresses: the run under way and a byte left from the last piece.
struct ScanPhase {
    RunFeatures run;
    // The kernel's room for colours waiting to be marked. It lies beside the
    // table of marks: the processor takes a load for a store that may alias
    // it when their addresses agree in the low 12 bits, which a buffer
    // elsewhere would now and then do.
    alignas(64) std::uint16_t toMark[64];
    std::int64_t runStart = -1;  // -1: no run under way
    bool hasPending = false;
    std::uint8_t pending = 0;
    // A scanner of the bytes after a split holds back the run that begins at
    // its first word, as it may go on from the bytes before: holdAt is that
    // word's address (-1: none), looked is true once the scan has reached
    // that word, and hasHeld once the run that began there has ended and is
    // kept in held.
    std::int64_t holdAt = -1;
    bool looked = false;
    bool hasHeld = false;
    RunFeatures held;
};

class PaletteScanner {
public:
    using Sink = std::function<void(const PaletteRun&)>;
    PaletteScanner(const ScanOptions& options, Sink sink);
    // A scanner of the stream from offset on, run apart from the scanner of
    // the bytes before (on another thread) and joined to it afterwards;
    // before is the byte at offset - 1. Its runs wait for the join; it
    // neither splits what it is fed nor joins another.
    PaletteScanner(const ScanOptions& options, std::int64_t offset, std::uint8_t before);
    PaletteScanner(const PaletteScanner&) = delete;
    PaletteScanner& operator=(const PaletteScanner&) = delete;

    // The next bytes of the stream. A long stretch is scanned in two halves
    // side by side.
    void Feed(std::span<const std::uint8_t> bytes);
    // Goes on from later, which scanned the bytes right after these: the run
    // under way here and the one at later's start become one, later's runs
    // go to this scanner's sink, and the stream continues from later's end.
    void Join(PaletteScanner& later);
    // Ends the stream: reports the runs still under way.
    void Finish();
    // Bytes of the stream so far.
    std::int64_t Offset() const { return offset_; }

private:
    void FeedHere(std::span<const std::uint8_t> bytes);
    void FeedPhase(ScanPhase& phase, int parity, std::span<const std::uint8_t> bytes);
    void ScanFrom(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address);
    ScanOptions options_;
    Sink sink_;
    std::int64_t offset_ = 0;
    ScanPhase phases_[2];
    bool joined_ = false;              // made to be joined to the scanner before
    std::vector<PaletteRun> waiting_;  // its runs, until then
};

// Stretches fed at once from this length on are scanned on two threads.
constexpr std::size_t ScanSplitBytes = std::size_t(8) << 20;

// Every run in a buffer, in the order they end in the stream.
std::vector<PaletteRun> ScanBytes(std::span<const std::uint8_t> bytes, const ScanOptions& options);

// The word-level pass over whole words at p (address of the first word),
// shared by the plain and the AVX2 builds of the kernel.
struct ScanKernelArgs {
    const ScanOptions* options;
    const PaletteScanner::Sink* sink;
};
// Passes a run to the sink when it is long enough and not one word repeated.
void Report(std::int64_t start, const RunFeatures& run, const ScanKernelArgs& args);
// Reports the run under way, or holds it back when it is the one to hold.
void ReportRun(ScanPhase& phase, const ScanKernelArgs& args);
void ScanWords(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
               const ScanKernelArgs& args);
