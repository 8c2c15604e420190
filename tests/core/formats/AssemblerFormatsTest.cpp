// Assembler source: ".word" lines beside "dc.w", palettes under labels, and
// the labelled files written for both syntaxes.
#include <gtest/gtest.h>

#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

// Checks that palettes are read out of assembler source in both syntaxes and written back as
// labelled source. Most tests pass a short text through Read or ReadError and compare the words or
// the exact message; this helper builds the options that pick one palette by its label. The
// Labelled text serves the tests of picking a label and of refusing to guess between several. The
// writing tests compare whole files, then feed the output back to the reader, so the two sides
// must agree on labels and number syntax.
ReadOptions Label(std::string_view label) {
    ReadOptions options;
    options.label = label;
    return options;
}

TEST(ReadAssembler, GnuWordLinesAsTheGnuAssemblerReadsThem) {
    // Values are 16-bit patterns: octal 016 and binary 0b1110 both give 14, and -1 wraps to
    // 0xFFFF. Comments are cut off in each style, and directives that hold no 16-bit words are
    // passed over.
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"\t.word 0x0EEE, 0x00E0\n\t.word\t0x0E00\n", {0x0EEE, 0x00E0, 0x0E00}},
        {".short 0x0EEE | white\n.hword 14 ; red\n.2byte 0b1110 // red\n", {0x0EEE, 0x000E, 0x000E}},
        {"\t.WORD 016, -1, -0x8000 /* octal, and negatives */, 0xFFFF\n", {14, 0xFFFF, 0x8000, 0xFFFF}},
        {"\t.section .rodata\n\t.align 2\n\t.word 0x0EEE\n\t.even\n", {0x0EEE}},
        {"# 1 \"pal.s\"\n\t.word 0x0EEE\n\t.byte 1, 2\n\t.long 0x12345678\n", {0x0EEE}},  // only 16-bit words
        {"\tdc.w $0EEE\n\t.word 0x000E\n", {0x0EEE, 0x000E}},                             // both syntaxes in one file
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text, PaletteFormat::Gas).words, c.words) << c.text;
    // The same file read as a listing gives the same words: one reader for both.
    for (const auto& c : cases) EXPECT_EQ(Read(c.text, PaletteFormat::Listing).words, c.words) << c.text;
}

TEST(ReadAssembler, WordsTheGnuAssemblerWouldNotTakeSayWhere) {
    // The accepted range is -0x8000 to 0xFFFF, so -0x8001 and 0x10000 each lie one step outside;
    // the message quotes the digits without the minus sign. A trailing comma leaves an empty item,
    // which is an error and not ignored. Lines count from 1, and the last case names none because
    // the whole file has no word.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"\t.word 0x0EEE,\n", "line 1, \"\", is not a number"},
        {"\n\t.word 0x10000\n", "line 2, \"0x10000\", exceeds 16 bits"},
        {"\t.word -0x8001\n", "line 1, \"0x8001\", exceeds 16 bits"},
        {"\t.word PalSkin+2\n", "line 1, \"PalSkin+2\", is not a number"},
        {"\t.word (1<<9)\n", "line 1, \"(1<<9)\", is not a number"},
        {"\t.word\n", "line 1, \".word\" without a word"},
        {"\t.word | nothing\n", "line 1, \".word\" without a word"},
        {"\t.long 0x0EEE\n", "no words after \"dc.w\" or \".word\" on any line"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.text, PaletteFormat::Gas), c.error) << c.text;
}

// Six lines carry a label or words that matter here, yet there are three palettes: Palettes has no
// words before PalSkin, and Reset has only code. PalSkin runs over two dc.w lines, and its words
// end at the next label.
const char* const Labelled =
    "Palettes:\n"
    "PalSkin:\tdc.w $0EA6,$0ACE\n"
    "\tdc.w $08AE\n"
    "\tmove.w #0,d0 ; code between\n"
    "PalRamp\tdc.w $0000,$0EEE\n"
    "Fire:\n"
    "\t.word 0x000E\n"
    "Reset:\n"
    "\tmove.w #$2700,sr\n";

TEST(ReadAssembler, APaletteUnderEachLabel) {
    const struct {
        const char* label;
        Words words;
    } cases[] = {
        {"PalSkin", {0x0EA6, 0x0ACE, 0x08AE}},
        {"Palettes", {0x0EA6, 0x0ACE, 0x08AE}},  // a label with nothing before the next one shares its words
        {"PalRamp", {0x0000, 0x0EEE}},           // asm68k: a label at the line's start needs no colon
        {"Fire", {0x000E}},
    };
    // A label's words run on until a label that follows them, so Palettes gives the same three
    // words as PalSkin.
    for (const auto& c : cases) EXPECT_EQ(Read(Labelled, PaletteFormat::Listing, Label(c.label)).words, c.words);
    // The message lists the labels that do hold words, in file order, so a user can pick one;
    // Palettes is left out because it shares PalSkin's words.
    EXPECT_EQ(ReadError(Labelled, PaletteFormat::Listing, Label("Reset")),
              "no words under the label \"Reset\"; the file holds PalSkin, PalRamp, Fire");
    // Labels are compared with their case, so palskin does not find PalSkin.
    EXPECT_EQ(ReadError(Labelled, PaletteFormat::Listing, Label("palskin")),
              "no words under the label \"palskin\"; the file holds PalSkin, PalRamp, Fire");
    // Words that come before the first label have no name to ask for, so the list shows them under
    // a phrase in brackets.
    EXPECT_EQ(ReadError("dc.w 1\n", PaletteFormat::Listing, Label("Pal")),
              "no words under the label \"Pal\"; the file holds (words before any label)");
    // The format is checked for this option: a label given for a C array is an error and is not
    // silently dropped.
    EXPECT_EQ(ReadError("dc.w 1\n", PaletteFormat::CArray, Label("Pal")),
              "a label picks a palette out of assembler source only, not out of a c file");
}

TEST(ReadAssembler, SeveralPalettesAndNoLabelIsNoGuess) {
    try {
        Read(Labelled, PaletteFormat::Listing);
        // Reaching this line means the reader picked a palette by itself, which would hide the
        // other two from the user.
        FAIL() << "no error";
    } catch (const AmbiguousPaletteError& error) {
        EXPECT_STREQ(error.what(), "the file holds 3 palettes: PalSkin, PalRamp, Fire");
        // The labels also travel as data, so a caller can offer the choice without taking the
        // message apart.
        EXPECT_EQ(error.labels, (std::vector<std::string>{"PalSkin", "PalRamp", "Fire"}));
    }
    // One labelled palette, or one with labels that hold nothing around it, is read as it is.
    EXPECT_EQ(Read("Start:\n\tnop\nPal: dc.w 1,2\nEnd:\n", PaletteFormat::Listing).words, (Words{1, 2}));
    // Words of the window's listing are never taken for labels, at a line's start or not.
    EXPECT_EQ(Read("dc.w $0EEE\n.word 0x000E\n", PaletteFormat::Listing).words, (Words{0x0EEE, 0x000E}));
}

TEST(WriteAssembler, LabelledWordsThatReadBack) {
    // 0xF111 has none of its set bits in the colour mask 0x0EEE, so its unchanged appearance below
    // shows that the writer keeps stray bits.
    const Words words = {0x0EA6, 0xF111};
    WriteOptions named;
    named.name = "PalSkin";
    EXPECT_EQ(Text(WritePaletteFile(words, PaletteFormat::Listing, named)), "PalSkin:\ndc.w $0EA6,$F111\n");
    // The .even stands before the label so that the label itself gets the even address that 68000
    // word access needs.
    EXPECT_EQ(Text(WritePaletteFile(words, PaletteFormat::Gas, named)),
              "| Mega Drive colour words, 0000BBB0GGG0RRR0\n\t.globl\tPalSkin\n\t.even\nPalSkin:\n"
              "\t.word\t0x0EA6,0xF111\n");
    EXPECT_EQ(Text(WritePaletteFile(words, PaletteFormat::CArray, named)),
              "/* Mega Drive colour words, 0000BBB0GGG0RRR0 */\n"
              "static const unsigned short PalSkin[2] = {\n    0x0EA6, 0xF111,\n};\n");
    // One word more than the 16 that fit a line, so the 17th must start a second .word line.
    // Without a name no label, .globl or .even is written.
    Words seventeen(17, 0x0222);
    EXPECT_EQ(
        Text(WritePaletteFile(seventeen, PaletteFormat::Gas, Real)),
        "| Mega Drive colour words, 0000BBB0GGG0RRR0\n\t.word\t0x0222" +
            [] {
                std::string rest;
                // Counting starts at 1 because the first value is already in the text before it,
                // which makes 16 in all.
                for (int i = 1; i < 16; ++i) rest += ",0x0222";
                return rest;
            }() +
            "\n\t.word\t0x0222\n");
    for (PaletteFormat format : {PaletteFormat::Listing, PaletteFormat::Gas}) {
        const auto file = WritePaletteFile(words, format, named);
        // Reading by label proves that the written label line is recognised in both syntaxes, not
        // just that the words survive.
        EXPECT_EQ(Read(file, format, Label("PalSkin")).words, words);
    }
}

TEST(WriteAssembler, ANameMustBeAnIdentifier) {
    // The name goes into the source as it stands, so a quote, a colon or a line break would change
    // the meaning of the output. Each name is tried in all three source formats.
    for (const char* bad : {"1st", "pal skin", "pal-skin", "pal:", "x\"y", "pal\n"})
        for (PaletteFormat format : {PaletteFormat::Listing, PaletteFormat::Gas, PaletteFormat::CArray}) {
            WriteOptions options;
            options.name = bad;
            EXPECT_THROW(WritePaletteFile(Words{1}, format, options), PaletteFileError) << bad;
        }
    // A leading underscore, a digit after the first character and a single letter are the edges of
    // what is still an identifier.
    for (const char* good : {"_pal", "PalSkin2", "p"}) {
        WriteOptions options;
        options.name = good;
        EXPECT_NO_THROW(WritePaletteFile(Words{1}, PaletteFormat::CArray, options)) << good;
    }
}

}  // namespace
