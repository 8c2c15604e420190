// The one input rule of convert, find and put: which kind of input a file
// is under each command's rule, and the colours and notes read from each kind.
#include "core/formats/PaletteSource.h"

#include <gtest/gtest.h>

#include "core/state/StateBuilders.h"
#include "core/words/ByteOrder.h"

namespace {

using namespace state_test;

// Each command's rule, as it builds it from its arguments.
PaletteSourceRule Put(std::string_view path, std::string_view from = "") {
    // With Never, no input is taken for a raw dump, and the final true lets a PNG be read for its
    // colour table. No layout can be passed because put's rule has no use for one.
    return {path, from, std::nullopt, RawDumps::Never, true};
}
PaletteSourceRule Convert(std::string_view path, std::string_view from = "",
                          std::optional<CramLayout> layout = std::nullopt) {
    // A raw dump is read only when a layout is named. Without one, the file needs a format, from
    // its extension or by name, or it is a usage error.
    return {path, from, layout, RawDumps::WhenLayoutNamed, false};
}
PaletteSourceRule Find(std::string_view path, std::optional<CramLayout> layout = std::nullopt) {
    // With Otherwise, what is neither a state nor a palette file by its extension is taken for a
    // raw dump, so an unknown extension is no error here. No format name can be passed.
    return {path, "", layout, RawDumps::Otherwise, false};
}

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

TEST(PaletteSource, EachCommandsRuleChoosesTheKind) {
    using Kind = PaletteSourceKind;
    // 64 bytes of a state are too few to hold its colours but enough to recognise it: the choice
    // of kind needs just the start of a file.
    const Bytes state = Cut(TypicalBlastemState(), 64), words = Bytes(128, 0x0E), text = Text("GIMP Palette\n");
    // The table pins which rule wins. A named format beats the look of a state for put and
    // convert; a named layout makes a dump of a state for convert, but not for find; and the
    // extension comes after these.
    const struct {
        const char* what;
        PaletteSourceRule rule;
        const Bytes* start;
        Kind kind;
        // The default serves the cases that expect Bin or whose kind has no format, so those rows
        // can leave it out.
        PaletteFormat format = PaletteFormat::Bin;
    } cases[] = {
        {"put: a state by any name", Put("p.gpl"), &state, Kind::SaveState},
        {"put: a format named rules out a state", Put("p.state", "gpl"), &state, Kind::PaletteFile, PaletteFormat::Gpl},
        {"put: by the extension", Put("p.GPL"), &text, Kind::PaletteFile, PaletteFormat::Gpl},
        {"put: a PNG by its extension", Put("p.png"), &text, Kind::PngColourTable, PaletteFormat::Png},
        {"put: a PNG named", Put("p", "png"), &text, Kind::PngColourTable, PaletteFormat::Png},
        {"put: ROM words", Put("p.md"), &words, Kind::PaletteFile, PaletteFormat::Rom},
        {"put: hex named", Put("p", "hex"), &text, Kind::PaletteFile, PaletteFormat::Hex},
        {"put: an interleaved dump", Put("p.smd"), &words, Kind::PaletteFile, PaletteFormat::Smd},
        {"convert: a state by any name", Convert("a.bin"), &state, Kind::SaveState},
        {"convert: a layout named makes any file a raw dump", Convert("a.state", "", CramLayout::Md), &state,
         Kind::RawDump},
        {"convert: raw words by the extension", Convert("a.bin"), &words, Kind::PaletteFile, PaletteFormat::Bin},
        {"convert: a format named rules out a state", Convert("a.state", "bin"), &state, Kind::PaletteFile},
        {"find: a state whatever layout is named", Find("d.bin", CramLayout::Bgr9), &state, Kind::SaveState},
        {"find: a palette file by its extension", Find("d.gpl"), &text, Kind::PaletteFile, PaletteFormat::Gpl},
        {"find: a layout named makes a palette file's name a dump's", Find("d.gpl", CramLayout::Md), &text,
         Kind::RawDump},
        {"find: raw words are a dump", Find("d.bin"), &words, Kind::RawDump},
        {"find: a ROM's words are a dump", Find("d.gen"), &words, Kind::RawDump},
        {"find: a PNG is no palette here", Find("d.png"), &words, Kind::RawDump},
        {"find: no extension", Find("cram"), &words, Kind::RawDump},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteSourceChoice choice = ChoosePaletteSource(*c.start, c.rule);
        EXPECT_EQ(choice.kind, c.kind);
        // The format has a meaning only for these two kinds, so for states and raw dumps it is not
        // checked.
        if (c.kind == Kind::PaletteFile || c.kind == Kind::PngColourTable) EXPECT_EQ(choice.format, c.format);
    }
}

TEST(PaletteSource, AnInputOfNoFormatIsAUsageError) {
    // Plain text that is no save state, so the choice has to fall to the rule's path, format and
    // layout.
    const Bytes text = Text("0EEE\n");
    // blamesFormatName is true only where the name given is itself unknown ("xyz"). png is a known
    // name that cannot be read here, so it is refused without blaming the name. In the last case
    // the named format counts and not the .gpl extension, which would have been readable.
    const struct {
        PaletteSourceRule rule;
        bool blamesFormatName;
        std::string error;
    } cases[] = {
        {Put("palette"), false, "unknown format; name it with --from"},
        {Put("palette.gpl", "xyz"), true, "unknown format 'xyz'"},
        {Convert("palette"), false, "unknown format; name it with --from"},
        {Convert("strip.png"), false, "png files are written, not read"},
        {Convert("x.gpl", "png"), false, "png files are written, not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            ChoosePaletteSource(text, c.rule);
            ADD_FAILURE() << "no error";
        } catch (const PaletteSourceError& e) {
            EXPECT_EQ(e.blamesFormatName, c.blamesFormatName);
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// Runs the two steps one after the other. The same rule goes to both, because the reading step
// needs its layout as well as the kind that was chosen from it.
PaletteColours Read(const Bytes& bytes, const PaletteSourceRule& rule, ReadOptions options = {}) {
    return ReadPaletteSource(bytes, ChoosePaletteSource(bytes, rule), rule, options);
}

// Lists the sources in reading order, so that one comparison checks both how many readings there
// are and which comes first.
std::vector<std::string> Sources(const PaletteColours& colours) {
    std::vector<std::string> sources;
    for (const CramReading& r : colours.readings) sources.push_back(r.source);
    return sources;
}

TEST(PaletteSource, EachKindGivesItsColoursAndNotes) {
    // A state cut after its colour memory: one reading, with the state's note.
    const Bytes cut = Cut(TypicalBlastemState(), TypicalVideoAt + 2 + 65536 + 128);
    // The three commands must agree on a state. Find names a layout that is not the state's own,
    // and still the words come out right: a layout named does not change how a state is read.
    for (const PaletteSourceRule& rule : {Put("s.state"), Convert("s.state"), Find("s.state", CramLayout::Rgb9)}) {
        const PaletteColours colours = Read(cut, rule);
        ASSERT_EQ(Sources(colours), std::vector<std::string>{"blastem state"});
        EXPECT_EQ(colours.readings[0].words, Cram());
        EXPECT_EQ(colours.readings[0].note,
                  "the state ends early, inside section 3 (video chip); its colour memory is whole");
    }
    // A raw dump: find tries both byte orders, convert reads the one that fits or is asked for.
    const Bytes little = BytesFromWords(Cram(), true);
    // Find named no layout, so both byte orders are handed back for the search to try, big-endian
    // first.
    EXPECT_EQ(Sources(Read(little, Find("c.cram"))),
              (std::vector<std::string>{"raw, big-endian", "raw, little-endian"}));
    // Here a single reading is wanted, so the spare bits decide: a word such as 0x0EEE read the
    // wrong way round is 0xEE0E, which does not fit md.
    const PaletteColours one = Read(little, Convert("c.cram", "", CramLayout::Md));
    ASSERT_EQ(Sources(one), std::vector<std::string>{"raw, little-endian"});
    EXPECT_EQ(one.readings[0].words, Cram());
    ReadOptions asLittle;
    asLittle.littleEndian = true;
    // Eight zero bytes fit in either byte order, so the data cannot decide and the option has to.
    EXPECT_EQ(Sources(Read(Bytes(8, 0), Convert("z.cram", "", CramLayout::Md), asLittle)),
              std::vector<std::string>{"raw, little-endian"});
    // A palette file: its colours, and those moved to the nearest level counted.
    const PaletteColours gpl = Read(Text("GIMP Palette\n0 0 0 a\n10 20 255 b\n"), Find("p.gpl"));
    ASSERT_EQ(Sources(gpl), std::vector<std::string>{"gpl palette"});
    EXPECT_EQ(gpl.readings[0].words.size(), 2u);
    EXPECT_EQ(gpl.moved, 1);
    EXPECT_GT(gpl.largestMove, 0);
    // An indexed PNG's colour table, as put reads it.
    const Bytes png = WritePaletteFile(Cram(), PaletteFormat::Png, 0);
    // The words go through a PNG and come back unchanged with none moved, so the colours the
    // writer puts in the table are exact console levels.
    const PaletteColours table = Read(png, Put("strip.png"));
    // at(0) throws on an empty list, where [0] would be undefined.
    EXPECT_EQ(table.readings.at(0).words, Cram());
    EXPECT_EQ(table.moved, 0);
}

TEST(PaletteSource, EachKindsFaultsComeThrough) {
    // 200 bytes are enough to be known as a state but end before the colours. The fault comes from
    // the state reader with its own type and is not turned into a dump or palette error.
    EXPECT_THROW(Read(Cut(TypicalBlastemState(), 200), Put("s.state")), StateError);
    // The 64 colours take 128 bytes; 130 is one word more than colour memory can hold.
    EXPECT_THROW(Read(Bytes(130, 0), Find("c.cram")), CramDumpError);
    // 0xFFFF has bits above the nine in either byte order, so neither reading fits the layout that
    // was named.
    EXPECT_THROW(Read(Bytes(6, 0xFF), Convert("c.cram", "", CramLayout::Bgr9)), CramDumpError);
    EXPECT_THROW(Read(Text("GIMP Palette\nred\n"), Put("p.gpl")), PaletteFileError);
    EXPECT_THROW(Read(Text("not a png"), Put("p.png")), PaletteFileError);
}

TEST(PaletteSource, MovedNoteAndFormatNames) {
    // No colours moved gives an empty note, so there is nothing to show; one colour takes the
    // singular and more take the plural.
    EXPECT_EQ(MovedNote(0, 0), "");
    EXPECT_EQ(MovedNote(1, 9), "1 colour moved to the nearest Mega Drive level, by up to 9 in a channel");
    EXPECT_EQ(MovedNote(3, 17), "3 colours moved to the nearest Mega Drive level, by up to 17 in a channel");
    // put reads PNG colour tables, so its --from takes png as well.
    std::vector<std::string> names = FormatNames(true);
    // The vectors are compared in order, so png must come last, after the readable formats, when
    // PNG input is allowed.
    EXPECT_EQ(SourceFormatNames(false), names);
    names.push_back("png");
    EXPECT_EQ(SourceFormatNames(true), names);
    for (const char* name : {"hex", "rom", "smd", "md", "gas"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
