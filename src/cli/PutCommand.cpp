// put FILE ADDRESS PALETTE: a palette's words written into a file, the old
// words printed first as a listing so that putting them back undoes it.
#include <algorithm>

#include "cli/Cli.h"
#include "cli/RomFile.h"
#include "core/formats/CramDump.h"
#include "core/formats/PaletteFile.h"
#include "core/formats/PngColourTable.h"
#include "core/listing/ListingWriter.h"
#include "core/rom/HeaderChecksum.h"
#include "core/search/PaletteScan.h"
#include "core/text/IntegerText.h"
#include "core/words/ByteOrder.h"
#include "core/words/WordAccess.h"

namespace {

constexpr std::int64_t kPaletteLimit = std::int64_t(64) << 20;

// CLI11 fills these while parsing and RunPut reads them afterwards. The address stays text until
// then, so that ParseAddress can report a bad one under the name ADDRESS.
struct PutArgs {
    std::string file;
    std::string address;
    std::string palette;
    std::string from;
    std::string brightness = "real";
    bool littleEndian = false;
    bool force = false;
    bool dryRun = false;
    bool fixChecksum = false;
};

// The palette's words, from any file convert reads, a save state's colour
// memory or an indexed PNG's colour table.
ReadResult ReadPalette(const PutArgs& args, int mode) {
    const auto in = OpenInput(args.palette);
    const std::vector<std::uint8_t> bytes = in->ReadAll(kPaletteLimit);
    return About(args.palette, [&] {
        // The contents are looked at before the extension, but a format named with --from skips
        // this test. At most 64 bytes are handed over, and fewer for a shorter file, as first()
        // must not be asked for more than the span holds.
        if (args.from.empty() && IsSaveState(std::span(bytes).first(std::min<std::size_t>(bytes.size(), 64)))) {
            const CramReading reading = ReadCramDump(bytes).front();
            if (!reading.note.empty()) Warn(args.palette, reading.note);
            return ReadResult{reading.words, 0, 0};
        }
        const auto format = args.from.empty() ? FormatFromPath(args.palette) : FormatFromName(args.from);
        // Fail must not return here: format is dereferenced just below. The message blames the
        // path when the extension told nothing, and --from when the name given there is unknown.
        if (!format)
            Fail(args.from.empty() ? args.palette : "--from",
                 args.from.empty() ? "unknown format; name it with --from" : "unknown format '" + args.from + "'",
                 ExitUsage);
        if (*format == PaletteFormat::Png) return ReadPngPalette(bytes, mode);
        ReadOptions options;
        options.mode = mode;
        return ReadPaletteFile(bytes, *format, options);
    });
}

// How many colour words the scan finds from address on, looking no further
// than `enough` of them (0: none, the scan reports no palette starting there).
std::int64_t ColoursFound(std::span<const std::uint8_t> image, std::int64_t address, std::int64_t enough) {
    // One word more than asked for is included: 16 colours at $100 give a window up to $122, or 17
    // words, cut at the end of the image. The address must lie within the image, or the
    // subtraction below would wrap; RunPut has checked that by then.
    const std::size_t end = std::min<std::size_t>(image.size(), std::size_t(address + 2 * enough + 2));
    ScanOptions options;
    // Even a single colour word counts as a run, so that a short palette is reported with its
    // length and not as none.
    options.minLength = 1;
    std::int64_t found = 0;
    // Run addresses are relative to the subspan, so 0 means the run starts exactly at the address
    // asked for. A run that begins later in the window does not count.
    for (const PaletteRun& run : ScanBytes(image.subspan(std::size_t(address), end - std::size_t(address)), options))
        if (run.address == 0) found = run.length;
    return std::min(found, enough);
}

// Does no range check of its own: address + 2 * count must not pass the end of the image. RunPut
// makes sure of it first.
std::vector<std::uint16_t> WordsAt(std::span<const std::uint8_t> image, std::int64_t address, std::size_t count) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < count; ++i) words.push_back(LoadWord(image.data() + address + 2 * i, false));
    return words;
}

// All the work is done on a copy in memory, and RewriteFile near the end is the only step that
// changes the file. Each check that can refuse the job has to stay above it, so that a refusal
// leaves the file as it was.
int RunPut(const PutArgs& args) {
    const std::int64_t address = ParseAddress(args.address, "ADDRESS");
    const int mode = BrightnessFromName(args.brightness);
    RomBytes image = ReadWholeRom(args.file);
    const ReadResult palette = ReadPalette(args, mode);
    const std::int64_t count = std::int64_t(palette.words.size());
    const std::string at = AddressText(address);
    // Sixteen colours at $200 need $220 bytes, so an image of $210 is refused. ColoursFound,
    // WordsAt and the store loop below rely on this check.
    if (address + 2 * count > std::int64_t(image.size()))
        Fail(args.file, std::to_string(count) + " colours from " + at + " run past the end (" +
                            std::to_string(image.size()) + " bytes)");
    // Done before the byte pairs are swapped, as the console name has to be read in the file's own
    // order.
    if (args.fixChecksum) RequireHeader(args.file, image, ExitFailure);

    // A file of little-endian words is handled as the window does: its byte
    // pairs swapped, the words then read high byte first, swapped back at the end.
    if (args.littleEndian) SwapBytePairs(image.data(), std::int32_t(image.size() / 2));
    // The count is capped at the palette's own length, so found == count means there is room for
    // all of it. With 16 colours to write and 4 found, the command stops unless --force is given.
    const std::int64_t found = ColoursFound(image, address, count);
    if (found < count && !args.force)
        Fail(args.file, found == 0 ? "no palette found at " + at + " (no run of colour words starts there); " +
                                         "--force writes the " + std::to_string(count) + " colours anyway"
                                   : "the palette found at " + at + " holds " + std::to_string(found) +
                                         " colours, this one " + std::to_string(count) + "; --force writes past it");
    // Has to come before the loop that overwrites these words. It also reads them while the pairs
    // are still swapped, so the listing shows the colour values, whatever the file's byte order.
    const std::vector<std::uint16_t> old = WordsAt(image, address, std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i) StoreWord(image.data() + address + 2 * i, palette.words[i], false);
    // The file's own order must be back before the header and checksum are looked at and before
    // the image is written. With an odd size the last byte belongs to no pair and is left alone
    // both times.
    if (args.littleEndian) SwapBytePairs(image.data(), std::int32_t(image.size() / 2));

    // Both are taken after the palette went in but before the checksum is replaced, so that the
    // messages below can compare the old value with the new one.
    const bool hadHeader = HasCartridgeHeader(image);
    const std::uint16_t stored = hadHeader ? StoredChecksum(image) : 0;
    if (args.fixChecksum) StoreChecksum(image, ComputeChecksum(image));

    // Printed before the file is rewritten, so the old words are out by the time they are
    // replaced. A real run prints them alone, which lets its output serve as a palette for the
    // undo; a dry run adds the new words and labels both.
    Print(args.dryRun ? "; " + at + " now:\n" + WriteListingLines(old) + "\n; " + at + " after put:\n" +
                            WriteListingLines(palette.words) + "\n"
                      : WriteListingLines(old) + "\n");
    if (!args.dryRun) RewriteFile(args.file, image);
    if (palette.moved > 0)
        Warn(args.palette, std::to_string(palette.moved) + (palette.moved == 1 ? " colour" : " colours") +
                               " moved to the nearest Mega Drive level, by up to " +
                               std::to_string(palette.largestMove) + " in a channel");
    // Says nothing when the stored checksum was right already. Without --fix-checksum a mismatch
    // is only reported, and only for an image with a cartridge header. The image in memory holds
    // the new words in a dry run too, hence the "would" forms.
    if (args.fixChecksum && StoredChecksum(image) != stored)
        Warn(args.file, std::string(args.dryRun ? "would fix" : "fixed") +
                            " the header checksum: " + ColourText(stored) + " -> " + ColourText(StoredChecksum(image)));
    else if (hadHeader && !args.fixChecksum && stored != ComputeChecksum(image))
        Warn(args.file, "the header checksum " + ColourText(stored) +
                            (args.dryRun ? " would not match" : " does not match") + " the contents (" +
                            ColourText(ComputeChecksum(image)) + "); --fix-checksum mends it");
    return 0;
}

}  // namespace

// The options are bound to the fields of args, and parsing happens after this function has
// returned. The shared pointer captured by the returned lambda keeps those fields alive until
// then.
Command AddPutCommand(CLI::App& app) {
    auto args = std::make_shared<PutArgs>();
    CLI::App* sub = app.add_subcommand("put", "Write a palette into a file at ADDRESS");
    sub->add_option("FILE", args->file, "File to change in place (a ROM)")->required();
    sub->add_option("ADDRESS", args->address, "Byte offset of the first colour: decimal, or hex after $ or 0x")
        ->required();
    sub->add_option("PALETTE", args->palette,
                    "Palette to write: any file convert reads, a save state (its colour memory) or an "
                    "indexed PNG (its colour table)")
        ->required();
    sub->add_option("--from", args->from,
                    "Format of PALETTE when its extension does not say: bin, tpl, s, asm, inc, c, h, gpl, "
                    "pal, act, png");
    sub->add_flag("--little-endian", args->littleEndian, "FILE stores its words low byte first");
    sub->add_flag("--force", args->force, "Write even where the palette found at ADDRESS is shorter");
    sub->add_flag("--dry-run", args->dryRun, "Print the words before and after; change nothing");
    sub->add_flag("--fix-checksum", args->fixChecksum, "Also set the Mega Drive header checksum, in the same write");
    sub->add_option("--brightness", args->brightness,
                    "Levels for formats holding 8-bit RGB: real, shadow, highlight or linear")
        ->check(CLI::IsMember(BrightnessNames()))
        ->capture_default_str();
    sub->footer(
        "The words replaced are printed first as a \"dc.w\" listing: saved to a .s file and put back,\n"
        "they undo the change. Nothing is written when a check fails; the file keeps its identity.\n");
    return {sub, [args] { return RunPut(*args); }};
}
