// convert IN OUT: a palette from one file format to another.
#include <cerrno>
#include <cstring>

#include "core/text/IntegerText.h"
#include "cli/Cli.h"
#include "core/formats/CramDump.h"
#include "core/formats/PaletteFile.h"

namespace {

// 1 GiB, or 536,870,912 colours of two bytes. It bounds the part read in place as well as the
// files read whole.
constexpr std::int64_t kInputLimit = std::int64_t(1) << 30;

// An empty text means that the option was not given. The address and length stay text until
// ReadInput parses them, so that an error can quote what was typed.
struct ConvertArgs {
    std::string in;
    std::string out;
    std::string from;
    std::string to;
    std::string address;
    std::string length;
    bool littleEndian = false;
    std::string brightness = "real";
    std::string cramLayout;  // IN is a raw colour-memory dump in this layout
    std::string label;       // assembler IN: the palette under this label
    std::string name;        // C and assembler OUT: the array's name or the words' label
};

// A given name wins over the path, and option serves only the error texts. An unknown format ends
// the command as a usage error, so the caller gets a usable format whenever this returns.
PaletteFormat Format(const std::string& name, const std::string& path, const std::string& option) {
    if (!name.empty()) {
        const auto format = FormatFromName(name);
        if (!format) Fail(option, "unknown format '" + name + "'", ExitUsage);
        return *format;
    }
    const auto format = FormatFromPath(path);
    if (!format) Fail(path, "unknown format; name it with " + option, ExitUsage);
    return *format;
}

[[noreturn]] void RefuseAddress(const ConvertArgs& args) {
    Fail(args.in, "--address and --length pick a palette out of raw words (bin, a ROM, an .smd dump) only", ExitUsage);
}

// Reads IN in one of two ways. Bin and ROM files are read from the address on, just the bytes
// wanted, so options.address is left alone for them. Other formats are read whole, and
// ReadPaletteFile is handed the address to apply itself.
ReadResult ReadInput(const ConvertArgs& args, const InputFile& in, PaletteFormat format, int mode) {
    ReadOptions options;
    options.littleEndian = args.littleEndian;
    options.mode = mode;
    options.label = args.label;
    std::int64_t address = 0;
    if (!args.address.empty()) address = ParseAddress(args.address, "--address");
    if (!args.length.empty()) {
        std::int32_t length = 0;
        if (!TryStrToInt(args.length, length) || length < 1)
            Fail("--length", "'" + args.length + "' is not a number of colours", ExitUsage);
        options.length = length;
    }
    // Tested after parsing, so a malformed number is reported as such even when the format takes
    // no address at all.
    if (!HoldsRawWords(format) && (!args.address.empty() || !args.length.empty())) RefuseAddress(args);
    if (!args.label.empty() && format != PaletteFormat::Listing && format != PaletteFormat::Gas)
        Fail(args.in, "--label picks a palette out of assembler source only", ExitUsage);
    const bool inPlace = format == PaletteFormat::Bin || format == PaletteFormat::Rom;
    // At least one two-byte word must fit: in a 512-byte file the last address accepted is 510,
    // and a file under two bytes is refused even at 0. Subtracting from the size, not adding to
    // the address, avoids overflow for an address near the 64-bit limit.
    if (inPlace && address > in.Size() - 2)
        Fail(args.in, "address " + AddressText(address) + " is past the end (" + std::to_string(in.Size()) + " bytes)");
    return About(args.in, [&] {
        if (inPlace) {
            // Only the part asked for: a palette out of a large ROM.
            const std::int64_t want = options.length ? 2 * std::int64_t(*options.length) : in.Size() - address;
            // 16 colours want 32 bytes. The length is widened to 64 bits before doubling, as it
            // may be any positive 32-bit number. Without a length, want is the rest of the file
            // and cannot run past the end.
            if (options.length && want > in.Size() - address)
                Fail(args.in, std::to_string(*options.length) + " colours from " + AddressText(address) +
                                  " run past the end (" + std::to_string(in.Size()) + " bytes)");
            // Stands before the read so that a huge file given without --length is refused, not
            // loaded into memory.
            if (want > kInputLimit)
                Fail(args.in, "the palette from " + AddressText(address) + " would be " + std::to_string(want / 2) +
                                  " colours, more than the " + std::to_string(kInputLimit / 2) +
                                  " convert takes; give a smaller --length");
            const auto bytes = in.ReadAt(address, std::size_t(want));
            // The range was checked against the size above, so a short read means that the file
            // shrank in between.
            if (std::int64_t(bytes.size()) < want) Fail(args.in, "ends early: it was cut while being read");
            return ReadPaletteFile(bytes, format, options);
        }
        options.address = address;
        CheckFileBytes(format, in.Size());  // before reading it whole
        try {
            return ReadPaletteFile(in.ReadAll(kInputLimit), format, options);
        } catch (const AmbiguousPaletteError& e) {
            // Caught inside the step, so several candidate palettes count as a usage error with
            // exit status 2 and a hint, where About would give status 1.
            Fail(args.in, std::string(e.what()) + "; choose one with --label", ExitUsage);
        }
    });
}

// The colour memory is located by ReadCramDump, so an address or length has no meaning here and is
// refused. Of the readings returned, the first is used.
ReadResult ReadState(const ConvertArgs& args, const InputFile& in) {
    if (!args.address.empty() || !args.length.empty()) RefuseAddress(args);
    const CramReading reading = About(args.in, [&] { return ReadCramDump(in.ReadAll(kInputLimit)).front(); });
    if (!reading.note.empty()) Warn(args.in, reading.note);
    return ReadResult{reading.words, 0, 0};
}

// A raw colour-memory dump in the layout asked for.
ReadResult ReadRawDump(const ConvertArgs& args, const InputFile& in) {
    if (!args.address.empty() || !args.length.empty()) RefuseAddress(args);
    const CramReading reading = About(args.in, [&] {
        // The layout can be dereferenced because the option accepts only names from
        // CramLayoutNames and this runs only when one was given. Without --little-endian the byte
        // order is passed as unstated, not as high byte first.
        return ReadRawCram(in.ReadAll(kInputLimit), *CramLayoutFromName(args.cramLayout),
                           args.littleEndian ? std::optional<bool>(true) : std::nullopt);
    });
    if (!reading.note.empty()) Warn(args.in, reading.note);
    return ReadResult{reading.words, 0, 0};
}

// An RGB format has no room for the bits a colour does not use: say which
// words lose them rather than change them silently.
void WarnOfSpareBits(const ConvertArgs& args, const std::vector<std::uint16_t>& words, PaletteFormat to) {
    const SpareBitCount spare = CountSpareBits(words);
    // Leaving on a zero count also keeps spare.first from being used as an index when no word has
    // such bits.
    if (spare.count == 0 || FormatInfo(to).keepsEveryBit) return;
    Warn(args.out, std::to_string(spare.count) + (spare.count == 1 ? " word has" : " words have") +
                       " bits set outside the colour (first: colour " + std::to_string(spare.first) + ", " +
                       ColourText(words[spare.first]) + "); " + std::string(FormatName(to)) + " files drop them");
}

// Settles both formats and refuses conflicting options before reading the palette, then reads,
// converts, writes and warns. The warnings come after the write, so they speak of an output that
// was really made.
int RunConvert(const ConvertArgs& args) {
    const int mode = BrightnessFromName(args.brightness);
    if (args.out == "-" && args.to.empty()) Fail("-", "name the output format with --to", ExitUsage);
    const PaletteFormat to = Format(args.to, args.out, "--to");
    // Offsets are needed because the start is read twice: 64 bytes to recognise a save state, then
    // again as part of the contents.
    const auto in = OpenSeekableInput(args.in);
    // A save state, whatever its name, gives its colour memory.
    const bool state = args.from.empty() && args.cramLayout.empty() && IsSaveState(in->ReadAt(0, 64));
    const bool raw = !args.cramLayout.empty();
    if (raw && !args.from.empty())
        Fail("--cram-layout", "reads IN as a raw colour-memory dump; leave out --from", ExitUsage);
    // Save states and raw dumps pass as Bin here, so their file extension is never looked up and
    // an unknown one does no harm. ReadState or ReadRawDump then does the reading, not ReadInput.
    const PaletteFormat from = state || raw ? PaletteFormat::Bin : Format(args.from, args.in, "--from");
    if (!CanRead(from)) Fail(args.in, std::string(FormatName(from)) + " files are written, not read", ExitUsage);
    if (!CanWrite(to)) Fail(args.out, std::string(FormatName(to)) + " files are read, not written", ExitUsage);
    // ReadInput tests --label itself, but the two dump readers do not, so it is refused for them
    // here.
    if ((state || raw) && !args.label.empty())
        Fail(args.in, "--label picks a palette out of assembler source only", ExitUsage);
    // Has to come before WriteOutput, which would otherwise replace the palette being converted.
    RefuseSameFile(*in, args.out);
    const ReadResult read = state ? ReadState(args, *in)
                            : raw ? ReadRawDump(args, *in)
                                  : ReadInput(args, *in, from, mode);
    WriteOptions options;
    options.mode = mode;
    options.name = args.name;
    // The converted bytes are complete before WriteOutput starts, so a palette that the format
    // cannot hold leaves OUT untouched.
    WriteOutput(args.out, About(args.out, [&] { return WritePaletteFile(read.words, to, options); }));
    WarnOfSpareBits(args, read.words, to);
    if (read.moved > 0)
        Warn(args.in, std::to_string(read.moved) + (read.moved == 1 ? " colour" : " colours") +
                          " moved to the nearest Mega Drive level, by up to " + std::to_string(read.largestMove) +
                          " in a channel");
    return 0;
}

}  // namespace

Command AddConvertCommand(CLI::App& app) {
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The copy held by the returned lambda keeps them alive until the command has run.
    auto args = std::make_shared<ConvertArgs>();
    CLI::App* sub = app.add_subcommand("convert", "Convert a palette between file formats");
    sub->add_option("IN", args->in, "Palette to read (a save state gives its colour memory)")->required();
    sub->add_option("OUT", args->out, "File to write, - for standard output")->required();
    sub->add_option("--from", args->from, "Format of IN when its extension does not say")
        ->check(CLI::IsMember(FormatNames(true), CLI::ignore_case));
    sub->add_option("--to", args->to, "Format of OUT when its extension does not say")
        ->check(CLI::IsMember(FormatNames(false), CLI::ignore_case));
    sub->add_option("--address", args->address,
                    "bin, ROM and .smd: byte offset of the palette (decimal, or hex after $ or 0x)");
    sub->add_option("--length", args->length,
                    "bin, ROM and .smd: number of colours (default: every whole word to the end)");
    sub->add_flag("--little-endian", args->littleEndian, "bin and raw dumps: words stored low byte first");
    sub->add_option("--label", args->label, "Assembler IN: the palette under this label");
    sub->add_option("--name", args->name, "C OUT: the array's name (default palette); assembler OUT: a label");
    sub->add_option("--cram-layout", args->cramLayout,
                    "IN is a raw colour-memory dump (up to 128 bytes) whose words are md (0000BBB0GGG0RRR0), "
                    "bgr9 (9-bit BBBGGGRRR) or rgb9 (9-bit RRRGGGBBB)")
        ->check(CLI::IsMember(CramLayoutNames()));
    // The same list feeds BrightnessFromName, so a name accepted here is also found there.
    sub->add_option("--brightness", args->brightness,
                    "Levels for formats holding 8-bit RGB: real, shadow, highlight or linear")
        ->check(CLI::IsMember(BrightnessNames()))
        ->capture_default_str();
    sub->footer(
        "RGB colours read from gpl, pal, act and hex files move to the nearest Mega Drive level; a lossy read\n"
        "says on standard error how many colours moved and by how much. Words with bits set outside the\n"
        "colour are kept by bin, assembler and C files; the others drop those bits and say so.\n");
    return {sub, [args] { return RunConvert(*args); }};
}
