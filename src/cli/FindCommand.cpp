// find FILE DUMP: where the lines of an emulator's colour memory lie in a file.
#include <algorithm>

#include "core/text/IntegerText.h"
#include "cli/Cli.h"
#include "cli/Progress.h"
#include "core/formats/CramDump.h"
#include "core/formats/PaletteFile.h"
#include "core/search/FileSearch.h"

namespace {

constexpr std::int64_t kDumpLimit = std::int64_t(64) << 20;  // save states are well under a megabyte
constexpr std::size_t kShownAddresses = 8;

struct FindArgs {
    std::string file;
    std::string dump;
    bool littleEndian = false;
    int min = 8;
    std::string cramLayout;  // how a raw DUMP stores its words; empty: recognised
};

// The ways of reading DUMP: a save state, a palette file convert reads, or a
// raw colour-memory dump in both byte orders (and, asked or recognised, a 9-bit layout).
std::vector<CramReading> ReadDump(const std::string& path, const std::string& layoutName) {
    const std::optional<CramLayout> layout = CramLayoutFromName(layoutName);
    const auto input = OpenInput(path);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = input->ReadAll(kDumpLimit);
    } catch (const InputFileError& e) {
        Fail(path, e.reason);
    }
    try {
        if (IsSaveState(bytes)) return ReadCramDump(bytes);
        const auto format = FormatFromPath(path);
        if (!layout && format && !HoldsRawWords(*format) && CanRead(*format)) {
            ReadResult read = ReadPaletteFile(bytes, *format, ReadOptions{});
            return {CramReading{std::string(FormatName(*format)) + " palette", std::move(read.words), {}}};
        }
        return ReadCramDump(bytes, layout);
    } catch (const CramDumpError& e) {
        Fail(path, e.what());
    } catch (const PaletteFileError& e) {
        Fail(path, e.what());
    }
}

std::string Words(const std::vector<std::uint16_t>& line) {
    std::string text;
    for (auto w : line) text += (text.empty() ? "" : ",") + ColourText(w);
    return text;
}

std::string Describe(const FindArgs& args, std::size_t index, const LineResult& result) {
    std::string out = "line " + std::to_string(index) + ": " + Words(result.line) + "\n";
    if (result.blank) return out + "  one repeated word: not sought\n";
    if (result.bestLength == 0)
        return out + "  not found, not even " + std::to_string(std::min<int>(args.min, int(result.line.size()))) +
               " words of it in place\n";
    const int size = int(result.line.size());
    auto matches = result.matches;
    std::sort(matches.begin(), matches.end(), [](auto& a, auto& b) { return a.address < b.address; });
    if (result.Whole()) out += "  whole (" + std::to_string(size) + " words) at";
    else
        out += "  " + std::to_string(result.bestLength) + " of " + std::to_string(size) + " words (colours " +
               std::to_string(matches[0].first) + " to " + std::to_string(matches[0].first + result.bestLength - 1) +
               ") at";
    for (std::size_t i = 0; i < matches.size() && i < kShownAddresses; ++i)
        out += " " + AddressText(matches[i].address);
    if (result.count > std::int64_t(kShownAddresses))
        out += " and " + std::to_string(result.count - std::int64_t(kShownAddresses)) + " more";
    out += "\n";
    // Where the whole line would start; the matched part when that lies before the file.
    const LineMatch& m = matches[0];
    const std::int64_t start = m.address - 2 * m.first >= 0 ? m.address - 2 * m.first : m.address;
    out += "  cromlet-cli show " + ShellQuote(args.file) + " 0x" + HexText(start) + " --length " +
           std::to_string(size) + (args.littleEndian ? " --little-endian" : "") + "\n";
    return out;
}

int RunFind(const FindArgs& args) {
    const std::vector<CramReading> readings = ReadDump(args.dump, args.cramLayout);
    const auto file = OpenRom(args.file);
    // Every reading's lines in one pass over the file.
    std::vector<std::vector<std::uint16_t>> lines;
    std::vector<std::size_t> firstLine;
    for (const CramReading& reading : readings) {
        firstLine.push_back(lines.size());
        for (std::size_t i = 0; i < reading.words.size(); i += ColoursPerLine)
            lines.emplace_back(
                reading.words.begin() + std::ptrdiff_t(i),
                reading.words.begin() + std::ptrdiff_t(std::min(i + ColoursPerLine, reading.words.size())));
    }
    firstLine.push_back(lines.size());
    FindOptions options;
    options.minLength = args.min;
    options.littleEndian = args.littleEndian;
    std::vector<LineResult> results;
    {
        ProgressBar bar("searching " + args.file, file->Size());
        try {
            results = FindInFile(*file, lines, options, [&](std::int64_t done) { bar.Update(done); }).results;
        } catch (const InputFileError& e) {
            Fail(args.file, e.reason);
        }
    }
    // Of a raw dump's two byte orders, the one whose lines matched more words.
    std::size_t best = 0;
    std::int64_t bestWords = -1;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        std::int64_t words = 0;
        for (std::size_t l = firstLine[r]; l < firstLine[r + 1]; ++l) words += results[l].bestLength;
        if (words > bestWords) best = r, bestWords = words;
    }
    if (!readings[best].note.empty()) Warn(args.dump, readings[best].note);
    std::string out = args.dump + ": " + readings[best].source + ", " +
                      std::to_string(firstLine[best + 1] - firstLine[best]) + " lines\n";
    for (std::size_t l = firstLine[best]; l < firstLine[best + 1]; ++l)
        out += Describe(args, l - firstLine[best], results[l]);
    Print(out);
    return 0;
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
    sub->add_option("--min", args->min, "Shortest partial match to report, in words")
        ->check(CLI::Range(1, ColoursPerLine))
        ->capture_default_str();
    sub->add_option("--cram-layout", args->cramLayout,
                    "How a raw DUMP stores its words: md (0000BBB0GGG0RRR0), bgr9 (9-bit BBBGGGRRR) or rgb9 "
                    "(9-bit RRRGGGBBB); default: recognised from the words")
        ->check(CLI::IsMember(CramLayoutNames()));
    sub->footer(
        "For each line: every address where it occurs whole; otherwise the longest partial matches\n"
        "(a line's colour 0 is often not stored), and the show command that displays it.\n");
    return {sub, [args] { return RunFind(*args); }};
}
