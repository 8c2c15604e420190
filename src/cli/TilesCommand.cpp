// tiles IN OUT.png: the 8x8 tiles of a file as one PNG sheet, in a palette
// taken from the file itself, a palette file, or a grey ramp.
#include <algorithm>

#include "cli/Cli.h"
#include "core/colour/ColourWord.h"
#include "core/text/IntegerText.h"
#include "core/video/PngImage.h"
#include "core/video/Tiles.h"
#include "core/words/WordAccess.h"

namespace {

// Turns a stretch of the input file into an indexed PNG. AddTilesCommand binds the options to a
// shared TilesArgs; once they are parsed, RunTiles opens the input, has TileBytesOf check and read
// the tile data, has Palette supply the colours, and then draws and encodes the sheet. The output
// is written last, from a PNG already complete in memory, so a failure in any of those steps comes
// before WriteOutput is called.
struct TilesArgs {
    std::string in;
    std::string out;
    std::string address;
    std::int64_t count = 0;  // 0: every whole tile to the end
    std::string palette;
    int line = -1;  // -1: not given
    int columns = 16;
    int scale = 1;
    std::string brightness = "real";
};

// Whether a palette source names an address in IN rather than a file.
bool IsAddress(const std::string& source) {
    // The prefix is required here: plain decimal digits, such as 512, do not count as an address.
    return source.starts_with("$") || source.starts_with("0x") || source.starts_with("0X");
}

std::vector<RGB> PaletteAt(const TilesArgs& args, const InputFile& in, int mode) {
    const std::int64_t at = ParseAddress(args.palette, "--palette");
    if (args.line >= 0) Fail("--line", "picks a line of a save state or palette file, not of an address", ExitUsage);
    // Sixteen words take 32 bytes, so the last start accepted is the size less 32: in a file of
    // 512 bytes, 480 passes and 481 fails.
    if (at > in.Size() - 2 * ColoursPerLine)
        Fail(args.in, "the palette at " + AddressText(at) + " runs past the end (" + std::to_string(in.Size()) +
                          " bytes; a line is 16 words)");
    const std::vector<std::uint8_t> bytes = in.ReadAt(at, 2 * ColoursPerLine);
    // The size was checked above, but the file can shrink before the read. A short buffer must
    // stop here, or the loop below would read beyond it.
    if (bytes.size() < 2 * ColoursPerLine) Fail(args.in, "ends early: it was cut while being read");
    std::vector<RGB> colours;
    for (int i = 0; i < ColoursPerLine; ++i) colours.push_back(DisplayRGB(ReadWordAt(bytes.data(), 2 * i), mode));
    return colours;
}

std::vector<RGB> Palette(const TilesArgs& args, const InputFile& in, int mode) {
    if (args.palette.empty()) {
        // Without a palette there is nothing to pick a line from, so a given line is refused
        // rather than ignored.
        if (args.line >= 0) Fail("--line", "picks a line of a save state or palette file given with --palette", ExitUsage);
        return GreyRamp();
    }
    if (IsAddress(args.palette)) return PaletteAt(args, in, mode);
    Fail(args.palette, "is no address ($ or 0x before hex digits)", ExitUsage);
}

// The bytes of the tiles asked for, checked against the file's size before
// anything is read.
std::vector<std::uint8_t> TileBytesOf(const TilesArgs& args, const InputFile& in, const SheetLayout& layout) {
    const std::int64_t address = args.address.empty() ? 0 : ParseAddress(args.address, "--address");
    const std::int64_t size = in.Size();
    if (address >= size)
        Fail(args.in, "address " + AddressText(address) + " is past the end (" + std::to_string(size) + " bytes)");
    // The division drops a partial tile at the end: 100 bytes read from address 10 leave 90, which
    // is 2 whole tiles and 26 unused bytes.
    const std::int64_t whole = (size - address) / TileBytes;
    if (whole == 0)
        Fail(args.in, "no whole tile from " + AddressText(address) + " to the end (" + std::to_string(size) +
                          " bytes; a tile is 32)");
    if (args.count > whole)
        Fail(args.in, std::to_string(args.count) + " tiles from " + AddressText(address) + " run past the end (" +
                          std::to_string(size) + " bytes holds " + std::to_string(whole) + ")");
    const std::int64_t count = args.count > 0 ? args.count : whole;
    try {
        // Called only for the exception it throws when the sheet cannot be made; the size itself
        // is not used. Asking before the read means an impossible sheet costs no memory for its
        // tiles.
        SheetSizeOf(count, layout);
    } catch (const PictureError& e) {
        Fail(args.out, std::string(e.what()) + "; ask for fewer with --count, or more --columns");
    }
    // The count is at most the whole tiles left in the file, so this product cannot exceed the
    // file's size.
    std::vector<std::uint8_t> bytes = in.ReadAt(address, std::size_t(count * TileBytes));
    if (std::int64_t(bytes.size()) < count * TileBytes) Fail(args.in, "ends early: it was cut while being read");
    return bytes;
}

int RunTiles(const TilesArgs& args) {
    const int mode = BrightnessFromName(args.brightness);
    const auto in = OpenRom(args.in);
    // Must precede WriteOutput, since writing over the input would destroy the data the tiles come
    // from.
    RefuseSameFile(*in, args.out);
    const SheetLayout layout{args.columns, args.scale};
    const std::vector<std::uint8_t> tiles = TileBytesOf(args, *in, layout);
    const std::vector<RGB> colours = Palette(args, *in, mode);
    std::vector<std::uint8_t> png;
    try {
        // Drawing and encoding can still throw after the earlier size check, so a PictureError is
        // reported here too, against the output's name.
        png = WriteIndexedPng(DrawTileSheet(tiles, layout), colours);
    } catch (const PictureError& e) {
        Fail(args.out, e.what());
    }
    WriteOutput(args.out, png);
    return 0;
}

}  // namespace

Command AddTilesCommand(CLI::App& app) {
    // Shared because the parser writes to these fields after this function has returned, and the
    // lambda reads them later still.
    auto args = std::make_shared<TilesArgs>();
    CLI::App* sub = app.add_subcommand("tiles", "Draw the 8x8 tiles of a file as a PNG sheet");
    sub->add_option("IN", args->in, "File holding the tiles (a ROM, a dump)")->required();
    sub->add_option("OUT", args->out, "PNG file to write, - for standard output")->required();
    sub->add_option("--address", args->address, "Byte offset of the first tile: decimal, or hex after $ or 0x");
    // The check refuses a typed 0, so a count of 0 can only be the default and safely stands for
    // every whole tile.
    sub->add_option("--count", args->count, "Number of tiles (default: every whole tile to the end)")
        ->check(CLI::PositiveNumber);
    sub->add_option("--palette", args->palette,
                    "Colours: the address of 16 colour words in IN ($ or 0x); default a grey ramp");
    // The range leaves out negative numbers, so -1 can only mean that the option was not given.
    sub->add_option("--line", args->line, "Line of 16 colours of a palette with several")->check(CLI::Range(0, 255));
    sub->add_option("--columns", args->columns, "Tiles a row")->check(CLI::Range(1, 65536))->capture_default_str();
    sub->add_option("--scale", args->scale, "Each pixel drawn as a square this many pixels wide")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    sub->add_option("--brightness", args->brightness, "Colours: real, shadow, highlight or linear")
        ->check(CLI::IsMember(BrightnessNames()))
        ->capture_default_str();
    sub->footer(
        "A tile is 32 bytes, four bits a pixel, the high nybble the left pixel. The sheet holds the tiles\n"
        "and nothing else, colour 0 included, so two sheets can be compared pixel for pixel.\n");
    return {sub, [args] { return RunTiles(*args); }};
}
