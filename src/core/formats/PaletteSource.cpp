/*
 * Decides from an input's first bytes, its name and the command's rule what kind of palette source
 * it is, then reads it into one common result. ChoosePaletteSource comes first, and its choice
 * goes to ReadPaletteSource together with the same rule, because a raw dump's branch looks at the
 * rule again to pick between one reading and several.
 */
#include "core/formats/PaletteSource.h"

#include "core/formats/PngColourTable.h"
#include "core/state/SaveState.h"

PaletteSourceChoice ChoosePaletteSource(std::span<const std::uint8_t> start, const PaletteSourceRule& rule) {
    using Kind = PaletteSourceKind;
    const bool layoutNamesRaw = rule.rawDumps == RawDumps::WhenLayoutNamed && rule.rawLayout;
    // The contents are tested before the path, so a save state is recognised whatever its
    // extension.
    if (rule.formatName.empty() && !layoutNamesRaw && IsSaveState(start)) return {Kind::SaveState};
    if (layoutNamesRaw) return {Kind::RawDump};
    if (rule.rawDumps == RawDumps::Otherwise) {
        // A dump's own words come first: a layout named, or a file of raw words, is read as a dump.
        const auto format = FormatFromPath(rule.path);
        // Nothing is thrown in this mode: an unknown extension or a format that cannot be read
        // falls back to a raw dump. "x.gpl" is read as a palette file, "x.bin" and a bare "x" as
        // dumps.
        if (rule.rawLayout || !format || HoldsRawWords(*format) || !CanRead(*format)) return {Kind::RawDump};
        return {Kind::PaletteFile, *format};
    }
    const std::optional<PaletteFormat> format =
        rule.formatName.empty() ? FormatFromPath(rule.path) : FormatFromName(rule.formatName);
    if (!format) {
        if (rule.formatName.empty()) throw PaletteSourceError(false, "unknown format; name it with --from");
        throw PaletteSourceError(true, "unknown format '" + std::string(rule.formatName) + "'");
    }
    // Must come before the CanRead test, which would refuse Png, as its table row is not readable.
    if (*format == PaletteFormat::Png && rule.pngColourTables) return {Kind::PngColourTable, *format};
    if (!CanRead(*format))
        throw PaletteSourceError(false, std::string(FormatName(*format)) + " files are written, not read");
    return {Kind::PaletteFile, *format};
}

PaletteColours ReadPaletteSource(std::span<const std::uint8_t> bytes, PaletteSourceChoice choice,
                                 const PaletteSourceRule& rule, const ReadOptions& options) {
    PaletteColours colours;
    switch (choice.kind) {
    case PaletteSourceKind::SaveState: colours.readings = {StateCramReading(ReadVideoState(bytes))}; break;
    case PaletteSourceKind::RawDump:
        // The same condition as layoutNamesRaw in ChoosePaletteSource. Without littleEndian the
        // byte order is passed as unset, not as big-endian.
        if (rule.rawDumps == RawDumps::WhenLayoutNamed && rule.rawLayout)
            colours.readings = {
                ReadRawCram(bytes, *rule.rawLayout, options.littleEndian ? std::optional<bool>(true) : std::nullopt)};
        else colours.readings = ReadCramDump(bytes, rule.rawLayout);
        break;
    case PaletteSourceKind::PaletteFile:
    case PaletteSourceKind::PngColourTable: {
        // Only the mode reaches the PNG reader; address, length and label have no effect there.
        ReadResult read = choice.kind == PaletteSourceKind::PngColourTable
                              ? ReadPngPalette(bytes, options.mode)
                              : ReadPaletteFile(bytes, choice.format, options);
        colours.readings = {{std::string(FormatName(choice.format)) + " palette", std::move(read.words), {}}};
        colours.moved = read.moved;
        colours.largestMove = read.largestMove;
        break;
    }
    }
    return colours;
}

std::string MovedNote(int moved, int largestMove) {
    if (moved <= 0) return "";
    return std::to_string(moved) + (moved == 1 ? " colour" : " colours") +
           " moved to the nearest Mega Drive level, by up to " + std::to_string(largestMove) + " in a channel";
}

std::vector<std::string> SourceFormatNames(bool pngColourTables) {
    std::vector<std::string> names = FormatNames(true);
    // Adds no duplicate, since FormatNames(true) leaves out Png as unreadable.
    if (pngColourTables) names.emplace_back(FormatName(PaletteFormat::Png));
    return names;
}
