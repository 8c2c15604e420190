// find FILE DUMP: where the lines of an emulator's colour memory lie in a file.
#include "cli/Cli.h"
#include "cli/Progress.h"
#include "core/formats/PaletteSource.h"
#include "core/search/ScanKernel.h"
#include "cli/FindPrinters.h"

namespace {

constexpr std::int64_t kDumpLimit = std::int64_t(64) << 20;  // save states are well under a megabyte

struct FindArgs {
    std::string file;
    std::string dump;
    bool littleEndian = false;
    bool odd = false;
    int min = 8;
    std::string cramLayout;  // how a raw DUMP stores its words; empty: recognised
};

// The ways of reading DUMP: a save state, a palette file convert reads, or a
// raw colour-memory dump in both byte orders (and, asked or recognised, a 9-bit layout).
std::vector<CramReading> ReadDump(const std::string& path, const std::string& layoutName) {
    PaletteSourceRule rule;
    rule.path = path;
    rule.rawLayout = CramLayoutFromName(layoutName);
    rule.rawDumps = RawDumps::Otherwise;
    const auto input = OpenInput(path);
    const std::vector<std::uint8_t> bytes = input->ReadAll(kDumpLimit);
    return About(path, [&] { return ReadPaletteSource(bytes, ChoosePaletteSource(bytes, rule), rule, ReadOptions{}).readings; });
}

int RunFind(const FindArgs& args) {
    const std::vector<CramReading> readings = ReadDump(args.dump, args.cramLayout);
    const auto file = OpenRom(args.file);
    FindOptions options;
    options.minColours = args.min;
    options.littleEndian = args.littleEndian;
    options.odd = args.odd;
    FindAnswer answer;
    {
        ProgressBar bar("searching " + args.file, file->Size());
        answer = About(args.dump, [&] {
            try {
                return FindDump(*file, readings, options, [&](std::int64_t done) { bar.Update(done); });
            } catch (const ScanKernelError& e) {
                Fail(e.subject, e.reason, ExitUsage);
            }
        });
    }
    if (!answer.note.empty()) Warn(args.dump, answer.note);
    Print(FindText(answer, {args.dump, args.file, ShellQuote(args.file)}));
    // As grep: 1 when nothing was found.
    return answer.AnyFound() ? 0 : ExitFailure;
}

}  // namespace

Command AddFindCommand(CLI::App& app) {
    auto args = std::make_shared<FindArgs>();
    CLI::App* sub = app.add_subcommand("find", "Find each 16-colour line of a colour-memory dump in FILE");
    sub->add_option("FILE", args->file, "File to search (any size)")->required();
    sub->add_option("DUMP", args->dump,
                    "Raw CRAM dump (up to 128 bytes, both byte orders tried), blastem .state, GST .gs0-.gs9 "
                    "or mednafen .mc0-.mc9 save state, or a palette file that convert reads")
        ->required();
    sub->add_flag("--little-endian", args->littleEndian, "FILE stores its words low byte first");
    sub->add_flag("--odd", args->odd, "Odd addresses too (a line packed after a byte)");
    sub->add_option("--min", args->min, "Fewest colours of a line in place to report it, in words")
        ->check(CLI::Range(1, ColoursPerLine))
        ->capture_default_str();
    sub->add_option("--cram-layout", args->cramLayout,
                    "How a raw DUMP stores its words: md (0000BBB0GGG0RRR0), bgr9 (9-bit BBBGGGRRR) or rgb9 "
                    "(9-bit RRRGGGBBB); default: recognised from the words")
        ->check(CLI::IsMember(CramLayoutNames()));
    sub->footer(
        "For each line: every address where it occurs whole; otherwise the addresses where most of\n"
        "its colours are in place and which differ, or a fade or dimming that makes it match; and the\n"
        "show command that displays it. Exit status 1 when no line is found.\n");
    return {sub, [args] { return RunFind(*args); }};
}
