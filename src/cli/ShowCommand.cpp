// show FILE ADDRESS: the palette at an address, as the window's listing or
// as a table of its colours.
#include <algorithm>

#include "core/text/IntegerText.h"
#include "cli/Cli.h"
#include "core/words/WordAccess.h"
#include "core/palette/PaletteLength.h"
#include "core/listing/ListingWriter.h"
#include "core/search/PaletteSplit.h"
#include "core/formats/ColourTable.h"

namespace {

// Reads a short window of the file at the given address, settles how many colour words belong to
// the palette, and prints them. AddShowCommand binds the options to one shared ShowArgs, which the
// parser fills before RunShow reads it. RunShow checks the option values before it opens the file,
// and decodes the bytes to words once, so the table and the listing work from the same words.
struct ShowArgs {
    std::string file;
    std::string address;
    std::string length = "auto";
    bool littleEndian = false;
    std::string brightness = "real";
    std::string format = "listing";
};

int RunShow(const ShowArgs& args) {
    const std::int64_t address = ParseAddress(args.address, "ADDRESS");
    LengthChoice choice = LengthChoice::Auto;
    std::int32_t typed = 1;
    if (args.length != "auto") {
        if (!TryStrToInt(args.length, typed) || typed < 1 || typed > MaxPaletteLength)
            Fail("--length", "'" + args.length + "' is not auto or a number of colours from 1 to 64", ExitUsage);
        choice = LengthChoice::Other;
    }
    const int mode = BrightnessFromName(args.brightness);
    const auto file = OpenRom(args.file);
    // A colour word takes two bytes, so the last address accepted is the size less 2: in a file of
    // 256 bytes, 254 passes and 255 fails.
    if (address > file->Size() - 2)
        Fail(args.file,
             "address " + AddressText(address) + " is past the end (" + std::to_string(file->Size()) + " bytes)");
    // The palette needs at most 64 words; read from the even address below so
    // a little-endian file swaps its pairs where the window swaps them.
    const std::int64_t start = address & ~std::int64_t(1);
    // The 2 bytes beyond the 64 words serve an odd address: the palette then starts one byte into
    // the buffer, and its 64 words end after byte 128 of 0 to 129.
    std::vector<std::uint8_t> bytes = file->ReadAt(start, 2 * MaxPaletteLength + 2);
    // The swap must come before the length is worked out and the words are read. At address 0x101
    // the first word is then made of the file's bytes 0x100 and 0x103.
    if (args.littleEndian) SwapBytePairs(bytes.data(), std::int32_t(bytes.size() / 2));
    const std::int64_t at = address - start;
    const std::int32_t length = PaletteLength(bytes, at, choice, typed);
    std::vector<std::uint16_t> words;
    for (std::int32_t i = 0; i < length; ++i) words.push_back(ReadWordAt(bytes.data(), std::int32_t(at + 2 * i)));
    // Counted colour words end where the palette scan would end them.
    if (choice == LengthChoice::Auto) words.resize(std::size_t(PaletteLengthAt(words)));
    // A name with no table style falls through to the listing. The tables return here, so swatches
    // never follow them.
    if (const auto style = ColourTableStyleFromName(args.format)) {
        Print(WriteColourTable(words, address, mode, *style));
        return 0;
    }
    std::string out = WriteListingLines(words) + "\n";
    if (ColourOutput())
        for (std::size_t i = 0; i < words.size(); i += ColoursPerLine)
            out +=
                Swatches(std::span(words).subspan(i, std::min<std::size_t>(ColoursPerLine, words.size() - i)), mode) +
                "\n";
    Print(out);
    return 0;
}

}  // namespace

Command AddShowCommand(CLI::App& app) {
    // The options keep references to these fields, and parsing happens after this function
    // returns, so the returned lambda holds a share that keeps them alive until the run.
    auto args = std::make_shared<ShowArgs>();
    CLI::App* sub = app.add_subcommand("show", "Print the palette at ADDRESS as a \"dc.w\" listing");
    sub->add_option("FILE", args->file, "File to read")->required();
    sub->add_option("ADDRESS", args->address, "Byte offset of the first colour: decimal, or hex after $ or 0x")
        ->required();
    sub->add_option("--length", args->length,
                    "auto (the palette the scan finds there, up to 64 colour words) or a number of colours 1-64")
        ->capture_default_str();
    sub->add_flag("--little-endian", args->littleEndian, "The file stores its words low byte first");
    sub->add_option("--brightness", args->brightness, "Colours of the swatches: real, shadow, highlight or linear")
        ->check(CLI::IsMember(BrightnessNames()))
        ->capture_default_str();
    sub->add_option("--format", args->format,
                    "listing (dc.w lines), or for each colour its index, byte offset, word and #RRGGBB as an "
                    "aligned table, json or csv (offsets in decimal)")
        ->check(CLI::IsMember({"listing", "table", "json", "csv"}))
        ->capture_default_str();
    sub->footer("Swatches follow the listing when standard output is a terminal and NO_COLOR is unset.\n");
    return {sub, [args] { return RunShow(*args); }};
}
