// "Update ASM Changes to Palette": the listing read back into the palette,
// and a buffer of its own when nothing is loaded.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "EditFixture.h"
#include "support/Printing.h"

namespace {

// A full listing line as the panel writes it, sixteen words long; four of them make up 64 zero
// words.
const QString Zeros16 = "dc.w " + QStringList(16, "$0000").join(u',');

TEST_F(EditTest, ListingWithNothingLoadedMakesABufferOfTheWordsRead) {
    // Looked up before the press, because a palette.bin may already lie beside the program. The
    // check that reading back creates no file means something only when there was none to begin
    // with.
    const bool existed = QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath("palette.bin"));
    TypeListing("dc.w $0EEE,$00E0");
    form->btnASM->click();
    // The buffer holds words high byte first: $0EEE becomes 0E, EE.
    EXPECT_EQ(std::vector<std::uint8_t>(State.FileData.begin(), State.FileData.end()),
              (std::vector<std::uint8_t>{0x0E, 0xEE, 0x00, 0xE0}));
    EXPECT_EQ(State.FileWords, 2);
    EXPECT_EQ(State.PalLength, 2);
    EXPECT_EQ(State.SelFirst, 0);
    EXPECT_EQ(State.SelLast, 0);
    EXPECT_EQ(State.PalAddress, 0);
    const QFileInfo name(State.FileName);
    EXPECT_EQ(name.fileName(), "palette.bin");
    // Compared as canonical paths, so a symbolic link or a different spelling of the folder does
    // not fail the test.
    EXPECT_EQ(QDir(name.path()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    EXPECT_EQ(form->windowTitle(), "Cromlet 2.2");
    if (!existed) {
        EXPECT_FALSE(QFileInfo::exists(State.FileName)) << "reading back creates no file";
    }
    EXPECT_EQ(SwatchPixel(0), DisplayRGB(0x0EEE, 0));
    EXPECT_EQ(SwatchPixel(1), DisplayRGB(0x00E0, 0));
    // There are two words, so the third swatch and the third browser cell must still show the
    // empty grey.
    EXPECT_EQ(SwatchPixel(2), (RGB{240, 240, 240}));
    EXPECT_EQ(BrowserPixel(2), DisplayRGB(0x00E0, 0));
    EXPECT_EQ(BrowserPixel(4), (RGB{240, 240, 240}));
    EXPECT_EQ(form->memoASM->toPlainText(), "dc.w $0EEE,$00E0");
    EXPECT_TRUE(form->editBits->isEnabled());
}

class NoWordsTest : public EditTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoWordsTest, ListingWithoutWordsKeepsSixtyFourZeroWords) {
    TypeListing(QString::fromUtf8(GetParam()));
    form->btnASM->click();
    EXPECT_EQ(State.FileData.size(), 128u);
    EXPECT_TRUE(std::all_of(State.FileData.begin(), State.FileData.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(State.FileWords, 64);
    EXPECT_EQ(State.PalLength, 64);
    EXPECT_EQ(form->memoASM->Lines(), QStringList(4, Zeros16));
    EXPECT_EQ(SwatchPixel(63), (RGB{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Listings, NoWordsTest, ::testing::Values("", "DC.W $0EEE", "; dc.l $0123\n\n", "dc.w"),
                         rows::ByIndex());

// The second press reads into the buffer the first one made: no growth.
TEST_F(EditTest, SecondReadWithNothingLoadedWritesIntoTheNewBuffer) {
    TypeListing("dc.w $0002,$0004");
    form->btnASM->click();
    // Three words are typed for a buffer of two. The third is dropped, because the first press
    // fixed the length at 2.
    TypeListing("dc.w $0006,$0008,$000A");
    form->btnASM->click();
    EXPECT_EQ(AllWords(), (Words{0x0006, 0x0008}));
    EXPECT_EQ(State.PalLength, 2);
}

struct ListingLine {
    const char* line;
    Words stored;  // entries 0.. afterwards; the palette held four $0AAA
};

// Turned into a std::string so that the text is printed alone; GoogleTest would print a plain char
// pointer with its address.
void PrintTo(const ListingLine& l, std::ostream* os) { *os << ::testing::PrintToString(std::string(l.line)); }

class ListingLineTest : public EditTest, public ::testing::WithParamInterface<ListingLine> {};

TEST_P(ListingLineTest, LineStoresItsWordsFromEntryZero) {
    // The palette is filled with $0AAA, a word that no row contains, so an entry left alone can be
    // told from one that was written, even with zero.
    OpenPalette({0x0AAA, 0x0AAA, 0x0AAA, 0x0AAA}, 4);
    TypeListing(QString::fromUtf8(GetParam().line));
    form->btnASM->click();
    EXPECT_EQ(Palette(), GetParam().stored);
}

// The rows pin down how a line is read. A label before dc.w is skipped, and a dc.w behind a
// semicolon still counts, but capitals do not and a second dc.w adds nothing. Spaces inside a
// number are ignored. A number without $ or 0x is decimal: 123 gives $007B, and 0EEE is no number
// and gives 0. Larger or negative values keep their low 16 bits, so $12345 becomes $2345 and -1
// becomes $FFFF. An empty field ends the line, while an unreadable one stores 0 and reading goes
// on.
INSTANTIATE_TEST_SUITE_P(Lines, ListingLineTest,
                         ::testing::Values(ListingLine{"pal1:  dc.w $0E00, $00E0 ; red, green",
                                                       {0x0E00, 0x00E0, 0x0AAA, 0x0AAA}},
                                           ListingLine{"; dc.w $0123", {0x0123, 0x0AAA, 0x0AAA, 0x0AAA}},
                                           ListingLine{"dc.w $0001 dc.w $0002", {0x0001, 0x0AAA, 0x0AAA, 0x0AAA}},
                                           ListingLine{"DC.W $0EEE", {0x0AAA, 0x0AAA, 0x0AAA, 0x0AAA}},
                                           ListingLine{"dc.w $0EEE,,$0E00", {0x0EEE, 0x0AAA, 0x0AAA, 0x0AAA}},
                                           ListingLine{"dc.w $0E EE", {0x0EEE, 0x0AAA, 0x0AAA, 0x0AAA}},
                                           ListingLine{"dc.w 0EEE,-1,$12345", {0x0000, 0xFFFF, 0x2345, 0x0AAA}},
                                           ListingLine{"\tdc.w\t0x0E0,\t123\t;", {0x00E0, 0x007B, 0x0AAA, 0x0AAA}},
                                           ListingLine{"dc.w $0EEE,\xC3\xBC,$0002", {0x0EEE, 0x0000, 0x0002, 0x0AAA}}),
                         rows::ByIndex());

// The second line carries on at entry 2, where the first one stopped, and does not begin again at
// entry 0.
TEST_F(EditTest, TwoLinesFillEntriesOneAfterTheOther) {
    OpenPalette({0x0AAA, 0x0AAA, 0x0AAA, 0x0AAA}, 4);
    TypeListing("dc.w $0002,$0004\ndc.w $0006");
    form->btnASM->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0004, 0x0006, 0x0AAA}));
}

TEST_F(EditTest, ListingLongerThanThePaletteStopsAtItsEnd) {
    Words file(24, 0x0AAA);
    OpenPalette(file, 16);
    QStringList words;
    // The numbers are padded to four digits and their hex letters are lower case, as in $000a, so
    // this also shows that small letters are read.
    for (int i = 1; i <= 20; ++i) words << QString("$%1").arg(2 * i, 4, 16, QChar(u'0'));
    // Ten words go on each line, so the palette's end falls inside the second line, after its
    // sixth word.
    TypeListing("dc.w " + words.mid(0, 10).join(u',') + "\ndc.w " + words.mid(10).join(u','));
    form->btnASM->click();
    Words expected = file;
    for (int i = 0; i < 16; ++i) expected[i] = std::uint16_t(2 * (i + 1));
    // Words 17 to 20 of the listing are dropped although the file has eight more words behind the
    // palette. Comparing the whole file shows that nothing spills over the palette's end.
    EXPECT_EQ(AllWords(), expected);
    EXPECT_EQ(State.FileData.size(), 48u);
}

TEST_F(EditTest, ShortListingLeavesTheLaterEntries) {
    Words file(16, 0x0AAA);
    OpenPalette(file, 16);
    TypeListing("dc.w $0002,$0004,$0006");
    form->btnASM->click();
    Words expected = file;
    expected[0] = 2, expected[1] = 4, expected[2] = 6;
    EXPECT_EQ(Palette(), expected);
    // The listing has been rewritten from the palette, and its sixteen words fit on one line.
    EXPECT_EQ(form->memoASM->Lines().size(), 1);
}

TEST_F(EditTest, LoadedFileWithoutPaletteReadsNothing) {
    // A file is loaded but no palette is chosen in it. Unlike the case with nothing loaded, the
    // press must not put a new buffer in its place.
    LoadThroughButton(WriteFixture("a.bin", BytesOf({0x0AAA, 0x0AAA})));
    TypeListing("dc.w $0002,$0004");
    // Taken after the typing, so that the typed text is part of the state the press must leave
    // alone.
    const Snapshot before = Take();
    form->btnASM->click();
    EXPECT_TRUE(SameSnapshot(before, Take()));
}

// What the panel writes reads back to the very same words, invalid bits and all.
TEST_F(EditTest, PanelsListingReadsBackToItsWords) {
    // One word, one word more than a full line of sixteen, and four full lines.
    for (int length : {1, 17, 64}) {
        Words file;
        // The product is cut to 16 bits, which spreads the values over all bits, the invalid ones
        // included. For length 1, entry i = 1 is 0x13C6F and is stored as $3C6F. The length is
        // added so that each round has different words.
        for (int i = 0; i < 70; ++i) file.push_back(std::uint16_t(0x9E37 * (i + 1) + length));
        // The palette starts at byte 2, which leaves one word before it and, at length 64, five
        // words behind it.
        OpenPalette(file, length, 2, "words" + std::to_string(length) + ".bin");
        const Snapshot before = Take();
        form->btnASM->click();
        EXPECT_TRUE(SameSnapshot(before, Take())) << length;
    }
}

// One logical line per line break: a line shown wrapped is still one line.
TEST_F(EditTest, WrappedLineCountsAsOneLine) {
    QStringList words;
    for (int i = 0; i < 40; ++i) words << QString("$%1").arg(i % 8 * 2, 4, 16, QChar(u'0'));
    TypeListing("dc.w " + words.join(u','));
    QTextBlock block = form->memoASM->document()->firstBlock();
    // Without a wrap the rest would pass and prove nothing, so a field wide enough for the whole
    // line stops the test here.
    ASSERT_GT(block.layout()->lineCount(), 1) << "the line should wrap in the field";
    form->btnASM->click();
    // Had reading stopped at the first visible row, the new buffer would be shorter than 40. The
    // last word, with i = 39, is 39 % 8 * 2 = 14, or $000E.
    EXPECT_EQ(State.PalLength, 40);
    EXPECT_EQ(form->GetColour(39), 0x000E);
}

TEST_F(EditTest, ListingTypedWithTheKeyboardReadsBack) {
    // Key events go to the widget itself, so this test covers the field's own editing where the
    // others set the text with TypeListing.
    form->memoASM->setFocus();
    QTest::keyClicks(form->memoASM, "dc.w $0E00,$00E0");
    QTest::keyClick(form->memoASM, Qt::Key_Return);
    QTest::keyClicks(form->memoASM, "  dc.w $000E ; red");
    form->btnASM->click();
    EXPECT_EQ(AllWords(), (Words{0x0E00, 0x00E0, 0x000E}));
    // The two typed lines come back as one: the press rewrites the listing from the words and
    // drops the indent and the remark.
    EXPECT_EQ(form->memoASM->Lines(), (QStringList{"dc.w $0E00,$00E0,$000E"}));
    EXPECT_EQ(SwatchPixel(2), (RGB{255, 0, 0}));
}

// A line break typed with Shift held shows as a new line too.
TEST_F(EditTest, SoftLineBreakStartsANewLine) {
    form->memoASM->setFocus();
    QTest::keyClicks(form->memoASM, "dc.w $0002");
    // Qt enters a line separator here and not a new paragraph, so both directives sit in one text
    // block. Taken as one line, the second dc.w would be ignored and just $0002 stored.
    QTest::keyClick(form->memoASM, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form->memoASM, "dc.w $0004");
    form->btnASM->click();
    EXPECT_EQ(AllWords(), (Words{0x0002, 0x0004}));
}

// A listing pasted from a file with CR LF line breaks reads every line.
TEST_F(EditTest, ListingWithCarriageReturnsReadsEveryLine) {
    // The final line break leaves an empty last line, which must not add a word: the new buffer
    // holds exactly three.
    TypeListing("dc.w $0002,$0004\r\ndc.w $0006\r\n");
    form->btnASM->click();
    EXPECT_EQ(AllWords(), (Words{0x0002, 0x0004, 0x0006}));
}

}  // namespace
