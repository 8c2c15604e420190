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

#include "search/RunScore.h"

struct ScanOptions {
    std::int64_t minLength = 16;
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
};

class PaletteScanner {
public:
    using Sink = std::function<void(const PaletteRun&)>;
    PaletteScanner(const ScanOptions& options, Sink sink);
    // The next bytes of the stream.
    void Feed(std::span<const std::uint8_t> bytes);
    // Ends the stream: reports the runs still under way.
    void Finish();

private:
    void FeedPhase(ScanPhase& phase, int parity, std::span<const std::uint8_t> bytes);
    ScanOptions options_;
    Sink sink_;
    std::int64_t offset_ = 0;
    ScanPhase phases_[2];
};

// Every run in a buffer, in the order they end in the stream.
std::vector<PaletteRun> ScanBytes(std::span<const std::uint8_t> bytes, const ScanOptions& options);

// The word-level pass over whole words at p (address of the first word),
// shared by the plain and the AVX2 builds of the kernel.
struct ScanKernelArgs {
    const ScanOptions* options;
    const PaletteScanner::Sink* sink;
};
// Passes the run under way to the sink when it is long enough and not one word repeated.
void ReportRun(const ScanPhase& phase, const ScanKernelArgs& args);
void ScanWords(ScanPhase& phase, const std::uint8_t* p, std::size_t words, std::int64_t address,
               const ScanKernelArgs& args);
