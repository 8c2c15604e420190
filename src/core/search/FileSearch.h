#pragma once
// The searches run over a whole file in fixed memory.
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/search/InputFile.h"
#include "core/search/LineFind.h"
#include "core/search/LineStanding.h"
#include "core/search/PaletteScan.h"
#include "core/search/Pieces.h"

// Called after each piece with the bytes done so far; a callback that
// returns false stops the search (one that returns nothing lets it run).
class Progress {
public:
    Progress() = default;
    template <typename F>
    requires std::invocable<F&, std::int64_t> &&(!std::same_as<std::decay_t<F>, Progress>)Progress(F report) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, std::int64_t>>)
            report_ = [report = std::move(report)](std::int64_t done) mutable {
                report(done);
                return true;
            };
        else report_ = std::move(report);
    }
    // Whether the search goes on.
    bool operator()(std::int64_t done) const { return !report_ || report_(done); }

private:
    std::function<bool(std::int64_t)> report_;
};

// A search stopped through its progress callback returns promptly with
// stopped set and what was found before: runs that ended in the bytes looked
// at (some may be missing), a line's best match so far.
struct ScanResult {
    std::vector<PaletteRun> runs;
    bool stopped = false;
};
struct FindResult {
    std::vector<LineResult> results;
    std::vector<LineStanding> standings;  // of the lines asked for, in their order
    bool stopped = false;
};

ScanResult ScanFile(const InputFile& file, const ScanOptions& options, const Progress& progress = {});

// standing: lines whose standing is told in the same pass, for a file that
// is read once (a pipe); null for none.
FindResult FindInFile(const InputFile& file, const std::vector<FindPattern>& patterns, const FindOptions& options,
                      const Progress& progress = {},
                      const std::vector<std::vector<std::uint16_t>>* standing = nullptr);
// The standing of lines not found, in a pass of their own.
std::vector<LineStanding> StandInFile(const InputFile& file, const std::vector<std::vector<std::uint16_t>>& lines,
                                      const FindOptions& options, const Progress& progress = {});
