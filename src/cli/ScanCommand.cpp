// scan FILE: the palettes, tables of palettes and other colour data in a file.
#include <algorithm>
#include <queue>

#include "cli/Cli.h"
#include "cli/Progress.h"
#include "cli/ScanPrinters.h"
#include "core/search/RomScan.h"
#include "core/search/ScanKernel.h"
#include "core/words/ByteOrder.h"

namespace {

// minGiven is separate from min because the default depends on --runs: RunScan must tell a 4 that
// was typed from the 4 that merely stands here.
struct ScanArgs {
    std::string file;
    std::int64_t min = ShortestPalette;
    bool minGiven = false;
    bool littleEndian = false;
    bool odd = false;
    bool palettes = false;
    bool runs = false;
    std::string format = "table";
    std::string sort = "score";
    std::string brightness = "real";
};

// Rows kept for --sort score: the best, up to this many bytes of them.
constexpr std::size_t RankedBytes = std::size_t(16) << 20;

// Counts the row and its palettes by number of elements. Add uses it both to charge a row and to
// discharge it, so it must give the same result for a row before and after it is moved into the
// queue.
std::size_t RowBytes(const ScanRow& row) { return sizeof(ScanRow) + row.palettes.size() * sizeof(FoundPalette); }

// The best rows seen, the worst of them on top, so memory stays bounded
// however many rows the file holds.
class BestRows {
public:
    // The size is taken before the move, which would leave the row without its palettes. Going
    // over the limit drops the worst rows until the rest fits, and the newcomer is itself dropped
    // if it is the worst.
    void Add(ScanRow&& row) {
        ++seen_;
        bytes_ += RowBytes(row);
        rows_.push(std::move(row));
        while (bytes_ > RankedBytes) {
            bytes_ -= RowBytes(rows_.top());
            rows_.pop();
        }
    }
    // Empties the queue, so it is for one call after the last Add. The rows come off worst first
    // and are reversed at the end.
    std::vector<ScanRow> Ranked() {
        std::vector<ScanRow> out;
        out.reserve(rows_.size());
        while (!rows_.empty()) {
            // top() is const, but the row is popped at once, so it can be moved out instead of
            // copied with all its palettes.
            out.push_back(std::move(const_cast<ScanRow&>(rows_.top())));
            rows_.pop();
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
    std::size_t Seen() const { return seen_; }

private:
    // A priority queue keeps its greatest element on top, so the order is turned round: a lower
    // score counts as greater, and among equal scores a higher address. Rows of 90 at $100, 90 at
    // $200 and 70 at $300 come off as $300, $200, $100, which Ranked reverses to $100, $200, $300.
    struct Worse {
        bool operator()(const ScanRow& a, const ScanRow& b) const {
            return a.score != b.score ? a.score > b.score : a.address < b.address;
        }
    };
    std::priority_queue<ScanRow, std::vector<ScanRow>, Worse> rows_;
    std::size_t bytes_ = 0, seen_ = 0;
};

// Printed text is gathered and written a piece at a time.
class Output {
public:
    void Add(const std::string& text) {
        text_ += text;
        // Writes out once 64 KiB have gathered. Nothing flushes on destruction, so the user of
        // this class has to call Flush at the end.
        if (text_.size() >= 1 << 16) Flush();
    }
    void Flush() {
        Print(text_);
        text_.clear();
    }

private:
    std::string text_;
};

int RunScan(const ScanArgs& args) {
    const int mode = BrightnessFromName(args.brightness);
    const auto file = OpenRom(args.file);
    RowScanOptions options;
    // Runs keep their old shortest length; palettes are found from 4 words.
    options.scan.minLength = args.minGiven || !args.runs ? args.min : std::int64_t(ColoursPerLine);
    options.scan.littleEndian = args.littleEndian;
    options.scan.odd = args.odd;
    options.runs = args.runs;
    ScanView view;
    view.format = args.format == "json" ? ScanFormat::Json : args.format == "csv" ? ScanFormat::Csv : ScanFormat::Table;
    view.palettes = args.palettes;
    view.runs = args.runs;
    SwatchText swatches;
    // Left empty for JSON, CSV and output without colour, and the printer then leaves the swatches
    // out. The lambda holds references to file, mode and args, so it must not outlive this
    // function.
    if (view.format == ScanFormat::Table && ColourOutput())
        swatches = [&](std::int64_t address, std::int64_t length) -> std::string {
            // A long run shows only its first ColoursPerLine colours, which keeps the row to one
            // line and the read small.
            const auto count = std::size_t(std::min<std::int64_t>(length, ColoursPerLine));
            try {
                return Swatches(WordsFromBytes(file->ReadAt(address, 2 * count), args.littleEndian), mode);
            } catch (const FileError&) {
                return "";  // a pipe cannot be read again: the row goes without its swatches
            }
        };
    ScanPrinter printer(view, swatches);
    Output out;
    const bool byScore = args.sort == "score";
    BestRows best;
    {
        // The bar lives in a block of its own so that it is wiped before the ranked rows or the
        // closing text are printed.
        ProgressBar bar("scanning " + args.file, file->Size());
        // Rows in address order go out as they come; the progress bar sits on
        // standard error, so they do not mix on a terminal only when piped.
        if (!byScore) out.Add(printer.Begin());
        try {
            ScanFileRows(
                *file, options,
                [&](ScanRow&& row) {
                    // Ranking needs all the rows, so with --sort score nothing is printed during
                    // the scan; by address each row goes straight to the output.
                    if (byScore) best.Add(std::move(row));
                    else out.Add(printer.Row(row));
                },
                [&](std::int64_t done) { bar.Update(done); });
        } catch (const FileError&) {
            // Only address order has anything to write here; with --sort score the output is still
            // empty and the rows gathered so far are not shown.
            out.Flush();  // the rows found before it
            throw;
        } catch (const ScanKernelError& e) {
            Fail(e.subject, e.reason, ExitUsage);
        }
    }
    if (byScore) {
        const auto rows = best.Ranked();
        // Seen also counts the rows that were dropped, so a smaller number kept means the limit
        // was reached and the user is told.
        if (rows.size() < best.Seen())
            Warn(args.file, "kept the best " + std::to_string(rows.size()) + " of " + std::to_string(best.Seen()) +
                                " rows (16 MiB of rows); --sort address lists them all");
        out.Add(printer.Begin());
        for (const ScanRow& row : rows) out.Add(printer.Row(row));
    }
    // Both sort orders end here: the closing text goes out once, and Flush sends what stayed below
    // the 64 KiB mark.
    out.Add(printer.End());
    out.Flush();
    return 0;
}

}  // namespace

// The returned lambda and the --min callback each hold a share of args, as parsing and the scan
// both run after this function has returned.
Command AddScanCommand(CLI::App& app) {
    auto args = std::make_shared<ScanArgs>();
    CLI::App* sub = app.add_subcommand("scan", "List the palettes and tables of palettes in a file");
    sub->add_option("FILE", args->file, "File to scan (any size)")->required();
    // A callback instead of a plain option, since it also has to record that the value was given.
    // The range check keeps out 0 and negative lengths.
    sub->add_option_function<std::int64_t>(
           "--min",
           [args](std::int64_t n) {
               args->min = n;
               args->minGiven = true;
           },
           "Shortest row to list, in colour words (default 4; 16 with --runs)")
        ->check(CLI::Range(std::int64_t(1), std::int64_t(1) << 40));
    sub->add_flag("--little-endian", args->littleEndian, "The file stores its words low byte first");
    sub->add_flag("--odd", args->odd, "Look at odd addresses too");
    sub->add_flag("--palettes", args->palettes, "One palette a row: each palette of a table on its own, no data");
    sub->add_flag("--runs", args->runs, "List the runs of colour words as they are, not split into palettes");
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
        "Each run of words with the spare bits $F111 clear is split into palettes (4 to 16 words),\n"
        "tables of equal-length palettes (\"21 palettes of 16\") and data, which is listed from 16 words\n"
        "on. The score (0-100) says how much a palette looks like one: variety, smooth steps, few returns\n"
        "to $0000, green in use; a table scores its palettes' mean and a little more for their number.\n"
        "A file of up to 16 MiB is read whole: a palette begins where its code or a pointer table points,\n"
        "and a row pointed at ends with \"<- $ADDRESS\" (the first place; JSON and CSV list every one).\n"
        "--sort address prints rows as they are found, in fixed memory; --sort score keeps the best\n"
        "16 MiB of rows (about 100,000) and says on standard error when it left some out.\n"
        "Swatches follow each table row when standard output is a terminal and NO_COLOR is unset.\n");
    return {sub, [args] { return RunScan(*args); }};
}
