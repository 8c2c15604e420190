// Searches over a file stopped through their progress callback: at the first
// callback or mid-file, on one thread or in two halves side by side. A
// stopped search says so, calls back no more, and returns only runs the
// whole search finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/search/FileSearch.h"
#include "core/search/ScanStreams.h"
#include "support/TempFile.h"

namespace {

using namespace scan_test;

struct StopRow {
    std::string name;
    PieceSettings pieces;
    int stopAt;  // the callback that asks to stop: 0 the first, -1 none
};

const std::vector<StopRow> kStopRows = {
    {"one thread, runs to the end", {512, std::size_t(1) << 20}, -1},
    {"one thread, first callback", {512, std::size_t(1) << 20}, 0},
    {"one thread, mid-file", {512, std::size_t(1) << 20}, 40},
    {"two threads, runs to the end", {512, 4096}, -1},
    {"two threads, first callback", {512, 4096}, 0},
    {"two threads, mid-file", {512, 4096}, 30},
};

TEST(FileSearch, ScanStopsWhenTheProgressCallbackSaysSo) {
    std::mt19937 rng(23);
    const auto bytes = Mixed(rng, 128 * 512 + 3);
    const TempFile temp(bytes);
    const InputFile file(temp.path);
    for (const StopRow& row : kStopRows) {
        SCOPED_TRACE(row.name);
        ScanOptions options;
        options.odd = true;
        options.pieces = row.pieces;
        const auto whole = Reference(bytes, options);
        int calls = 0, callsAfterStop = 0;
        bool asked = false;
        const auto scanned = ScanFile(file, options, [&](std::int64_t) {
            if (asked) ++callsAfterStop;
            asked = asked || calls == row.stopAt;
            ++calls;
            return !asked;
        });
        EXPECT_EQ(scanned.stopped, row.stopAt >= 0);
        EXPECT_EQ(callsAfterStop, 0);
        if (!scanned.stopped) {
            EXPECT_EQ(Sorted(scanned.runs), whole);
            continue;
        }
        EXPECT_EQ(calls, row.stopAt + 1);
        EXPECT_LT(scanned.runs.size(), whole.size());
        for (const PaletteRun& run : scanned.runs)
            EXPECT_NE(std::find(whole.begin(), whole.end(), run), whole.end()) << "a run at " << run.address;
    }
}

// An error thrown by the callback comes out of the scan, on one thread or
// two, and the other half's thread is not left behind.
TEST(FileSearch, ErrorInTheProgressCallbackEndsTheScan) {
    std::mt19937 rng(31);
    const TempFile temp(Mixed(rng, 64 * 512));
    const InputFile file(temp.path);
    for (std::size_t splitFrom : {std::size_t(4096), std::size_t(1) << 20}) {
        ScanOptions options;
        options.pieces = {512, splitFrom};
        int calls = 0;
        EXPECT_THROW(ScanFile(file, options,
                              [&](std::int64_t) -> bool {
                                  if (++calls == 3) throw std::runtime_error("stop");
                                  return true;
                              }),
                     std::runtime_error)
            << "split from " << splitFrom;
        EXPECT_EQ(calls, 3);
    }
}

// A callback that returns nothing never stops the search.
TEST(FileSearch, ProgressWithoutAnAnswerLetsTheSearchRun) {
    std::mt19937 rng(29);
    const auto bytes = Mixed(rng, 20 * 512);
    const TempFile temp(bytes);
    ScanOptions options;
    options.pieces = {512, 4096};
    std::int64_t done = 0;
    const auto scanned = ScanFile(InputFile(temp.path), options, [&](std::int64_t d) { done = d; });
    EXPECT_FALSE(scanned.stopped);
    EXPECT_EQ(done, std::int64_t(bytes.size()));
    EXPECT_EQ(Sorted(scanned.runs), Reference(bytes, options));
}

TEST(FileSearch, FindStopsWhenTheProgressCallbackSaysSo) {
    // Two pieces of the search, the line only in the second.
    std::vector<std::uint8_t> bytes(2 * SearchChunk, 0x55);
    std::vector<std::uint16_t> line;
    for (int i = 0; i < 16; ++i) line.push_back(ColourOf(i * 37));
    const auto lineBytes = Bytes(line);
    std::copy(lineBytes.begin(), lineBytes.end(), bytes.end() - 64);
    const TempFile temp(bytes);
    const InputFile file(temp.path);
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        int calls = 0;
        const auto found = FindInFile(file, {FindPattern{line, {}}}, {}, [&](std::int64_t) {
            ++calls;
            return !stop;
        });
        EXPECT_EQ(found.stopped, stop);
        EXPECT_EQ(calls, stop ? 1 : 2);
        ASSERT_EQ(found.results.size(), 1u);
        EXPECT_EQ(found.results[0].matches.empty(), stop);
    }
}

}  // namespace
