// scan FILE: every run of colour words that may be a palette.
#include <algorithm>
#include <cstdio>

#include "cli/Cli.h"
#include "cli/Progress.h"
#include "core/search/FileSearch.h"
#include "core/words/ByteOrder.h"

namespace {

struct ScanArgs {
    std::string file;
    std::int64_t min = ColoursPerLine;
    bool littleEndian = false;
    bool odd = false;
    std::string format = "table";
    std::string sort = "score";
    std::string brightness = "real";
};

std::string Row(const char* format, const PaletteRun& run) {
    char line[160];
    std::snprintf(line, sizeof line, format, AddressText(run.address).c_str(), static_cast<long long>(run.length),
                  run.distinct, run.score);
    return line;
}

int RunScan(const ScanArgs& args) {
    const int mode = BrightnessFromName(args.brightness);
    const auto file = OpenRom(args.file);
    ScanOptions options;
    options.minLength = args.min;
    options.littleEndian = args.littleEndian;
    options.odd = args.odd;
    std::vector<PaletteRun> runs;
    {
        ProgressBar bar("scanning " + args.file, file->Size());
        try {
            runs = ScanFile(*file, options, [&](std::int64_t done) { bar.Update(done); });
        } catch (const InputFileError& e) {
            Fail(args.file, e.reason);
        }
    }
    if (args.sort == "score")
        std::stable_sort(runs.begin(), runs.end(), [](auto& a, auto& b) {
            return a.score != b.score ? a.score > b.score : a.address < b.address;
        });
    else std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.address < b.address; });

    std::string out;
    if (args.format == "json") {
        out = "[";
        for (std::size_t i = 0; i < runs.size(); ++i) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "%s\n  {\"address\": %lld, \"length\": %lld, \"distinct\": %d, \"score\": %d}", i ? "," : "",
                          static_cast<long long>(runs[i].address), static_cast<long long>(runs[i].length),
                          runs[i].distinct, runs[i].score);
            out += line;
        }
        out += runs.empty() ? "]\n" : "\n]\n";
    } else if (args.format == "csv") {
        out = "address,length,distinct,score\n";
        for (const PaletteRun& run : runs)
            out += std::to_string(run.address) + "," + std::to_string(run.length) + "," + std::to_string(run.distinct) +
                   "," + std::to_string(run.score) + "\n";
    } else {
        const bool colour = ColourOutput();
        out = "address     length  distinct  score\n";
        for (const PaletteRun& run : runs) {
            out += Row("%-10s %7lld  %8d  %5d", run);
            if (colour) {
                const auto count = std::size_t(std::min<std::int64_t>(run.length, ColoursPerLine));
                try {
                    const auto words = WordsFromBytes(file->ReadAt(run.address, 2 * count), args.littleEndian);
                    out += "  " + Swatches(words, mode);
                } catch (const InputFileError&) {
                    // A pipe cannot be read again: the row goes without its swatches.
                }
            }
            out += "\n";
        }
    }
    Print(out);
    return 0;
}

}  // namespace

Command AddScanCommand(CLI::App& app) {
    auto args = std::make_shared<ScanArgs>();
    CLI::App* sub = app.add_subcommand("scan", "List every run of colour words that may be a palette");
    sub->add_option("FILE", args->file, "File to scan (any size)")->required();
    sub->add_option("--min", args->min, "Shortest run to list, in colour words")
        ->check(CLI::Range(std::int64_t(1), std::int64_t(1) << 40))
        ->capture_default_str();
    sub->add_flag("--little-endian", args->littleEndian, "The file stores its words low byte first");
    sub->add_flag("--odd", args->odd, "Look at odd addresses too");
    sub->add_option("--format", args->format, "table, json or csv")
        ->check(CLI::IsMember({"table", "json", "csv"}))
        ->capture_default_str();
    sub->add_option("--sort", args->sort, "score (best first) or address (file order)")
        ->check(CLI::IsMember({"score", "address"}))
        ->capture_default_str();
    sub->add_option("--brightness", args->brightness, "Colours of the swatches: real, shadow, highlight or linear")
        ->check(CLI::IsMember(BrightnessNames()))
        ->capture_default_str();
    sub->footer(
        "A run is a maximal stretch of words with the spare bits $F111 clear; runs of one repeated word\n"
        "are left out. The score (0-100) weighs variety, smooth steps and richness of the colours.\n"
        "Swatches follow each table row when standard output is a terminal and NO_COLOR is unset.\n");
    return {sub, [args] { return RunScan(*args); }};
}
