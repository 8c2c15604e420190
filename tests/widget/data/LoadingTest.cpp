// "Load File or ROM" and "Little Endian" driven through the window, the open
// dialog answered by a script and file failures injected below the loader.
#include <QFile>
#include <cerrno>
#include <unistd.h>

#include "FormFixture.h"
#include "Printers.h"
#include "UserSteps.h"
#include "core/files/FileIO.h"

namespace {

// Everything a load may change, to compare before and after.
struct Snapshot {
    QString caption, fileName, memo, bits, topLabel;
    bool bitsEnabled, barEnabled;
    int barMaximum, barValue;
    std::vector<std::uint8_t> data;
    // top and palAddress are byte offsets into the buffer, palLength counts words, and the
    // selection holds entry numbers within the palette.
    std::int32_t words, top, palAddress, palLength, selFirst, selLast;
    std::vector<std::uint8_t> canvas;
};

// n bytes that differ from their neighbours, with valid and invalid words.
std::vector<std::uint8_t> Ramp(int n) {
    std::vector<std::uint8_t> bytes(n);
    // 7 * 256 is a multiple of 256, so without the second term the pattern would repeat every 256
    // bytes. With it, byte 0 is 0 and byte 256 is 1, and a view that starts at the wrong block
    // shows other data.
    for (int i = 0; i < n; ++i) bytes[i] = std::uint8_t(i * 7 + (i >> 8));
    return bytes;
}

// Tests take a snapshot, act through the window, take another and hand both to ExpectSame.
// LoadAndWorkOnAFile first moves the state away from its starting values, since a failed load that
// wrongly reset everything would go unseen on a fresh form.
class LoadingTest : public FormTest {
protected:
    Snapshot Take() const {
        // The values are matched to the members by position, so this order must follow the struct.
        // Two swapped integers would still compile and only mislabel a failure.
        Snapshot s{form->windowTitle(),
                   State.FileName,
                   form->memoASM->toPlainText(),
                   form->editBits->Text(),
                   form->lblBrowser->text(),
                   form->editBits->isEnabled(),
                   form->barBrowser->isEnabled(),
                   form->barBrowser->maximum(),
                   form->barBrowser->value(),
                   BufferBytes(),
                   State.FileWords,
                   State.BrowserTop,
                   State.PalAddress,
                   State.PalLength,
                   State.SelFirst,
                   State.SelLast,
                   {}};
        const CanvasSurface& c = State.Canvas;
        for (int y = 0; y < c.ClientH; ++y) {
            // Rows lie CanvasStride bytes apart, but only the first 4 * ClientW bytes hold pixels.
            // Copying just those keeps padding out of the comparison.
            const std::uint8_t* row = c.CanvasBits + y * c.CanvasStride;
            s.canvas.insert(s.canvas.end(), row, row + 4 * c.ClientW);
        }
        return s;
    }

    static void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.fileName, b.fileName);
        // Comparing to a bool makes a failure print one word instead of thousands of bytes; the
        // canvas below is handled the same way.
        EXPECT_EQ(a.data == b.data, true) << "buffer";
        EXPECT_EQ(a.words, b.words);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.topLabel, b.topLabel);
        EXPECT_EQ(a.palAddress, b.palAddress);
        EXPECT_EQ(a.palLength, b.palLength);
        EXPECT_EQ(a.selFirst, b.selFirst);
        EXPECT_EQ(a.selLast, b.selLast);
        EXPECT_EQ(a.memo, b.memo);
        EXPECT_EQ(a.bits, b.bits);
        EXPECT_EQ(a.bitsEnabled, b.bitsEnabled);
        EXPECT_EQ(a.barEnabled, b.barEnabled);
        EXPECT_EQ(a.barMaximum, b.barMaximum);
        EXPECT_EQ(a.barValue, b.barValue);
        EXPECT_EQ(a.canvas == b.canvas, true) << "canvas pixels";
    }

    // A file loaded with "Little Endian" ticked, scrolled down, a palette taken.
    QString LoadAndWorkOnAFile() {
        form->chkLittle->click();
        const QString path = WriteFixture("first.bin", Ramp(4096));
        LoadThroughButton(path);
        // 4096 bytes give the bar a range of 0 to 32, so 5 is a valid step and puts the top at
        // byte 5 * 64 = 320.
        form->barBrowser->setValue(5);
        ClickAt(form->areaBrowser, 20, 40);
        // Guards the tests built on this: if the click took no palette, a load that clears the
        // palette could not be told from one that leaves it.
        EXPECT_GT(State.PalLength, 0);
        return path;
    }

    bool GridIsEmpty() const {
        // The grid is 32 by 32 cells of 16 pixels, which shows 1024 words or 2048 bytes at a time.
        for (int y = 32; y < 32 + 512; ++y)
            for (int x = 416; x < 416 + 512; ++x)
                if (CanvasPixel(x, y) != RGB{240, 240, 240}) return false;
        return true;
    }
};

struct FailedLoad {
    const char* name;
    // Runs just before the load. It makes the file or swaps a hook in, then returns the path the
    // dialog will answer with; an empty optional stands for Cancel.
    std::function<std::optional<QString>()> answer;  // prepares the failure
    QString error;                                   // "" for none
};

TEST_F(LoadingTest, AFailedOrCancelledLoadChangesNothing) {
    LoadAndWorkOnAFile();
    const FailedLoad cases[] = {
        {"cancelled", [] { return std::optional<QString>(); }, ""},
        {"no such file", [this] { return TempPath("missing.bin"); }, ""},
        {"no such folder", [this] { return TempPath("nowhere/missing.bin"); }, ""},
        {"a folder", [this] { return dir.path(); }, ""},
        {"access refused",
         [this] {
             // The comma expression sets errno and then yields -1, which is how the real call
             // reports a failure. The two hooks below differ only in the error code.
             FileHooks.open = [](const char*, int, mode_t) { return errno = EACCES, -1; };
             return WriteFixture("locked.bin", Ramp(100));
         },
         "File access denied."},
        {"too many open files",
         [this] {
             FileHooks.open = [](const char*, int, mode_t) { return errno = EMFILE, -1; };
             return WriteFixture("many.bin", Ramp(100));
         },
         "Too many open files."},
        {"vanished before opening",
         [this] {
             FileHooks.open = [](const char*, int, mode_t) { return errno = ENOENT, -1; };
             return WriteFixture("gone.bin", Ramp(100));
         },
         "File not found."},
        {"read comes up short",
         [this] {
             // Hands over half of what is asked, and nothing once a single byte is wanted. A
             // reader that keeps asking for the rest of 3000 bytes gets 1500, then 750, and so on,
             // and at last meets an end of file with one byte missing.
             FileHooks.read = [](int fd, void* buffer, size_t n) -> ssize_t {
                 return n > 1 ? ::read(fd, buffer, n / 2) : 0;
             };
             return WriteFixture("short.bin", Ramp(3000));
         },
         "Read beyond end of file."},
        {"2 GiB",
         [this] {
             const QString path = TempPath("huge.bin");
             QFile huge(path);
             // 1 << 31 is 2147483648, one more than a signed 32-bit size can hold. The resize sets
             // the length without writing the content.
             EXPECT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 31));
             return path;
         },
         "Range check error."},
    };
    for (const FailedLoad& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so that a change made by one case is not blamed on the next.
        const Snapshot before = Take();
        dialogs.errors.clear();
        {
            ScopedFileHooks faulty;  // what the case swaps in lasts for this load only
            // The answer has to run inside this scope, because it is what sets the hook that the
            // click then meets.
            dialogs.files.push_back(c.answer());
            form->btnLoad->click();
        }
        ExpectSame(Take(), before);
        if (c.error.isEmpty()) EXPECT_TRUE(dialogs.errors.empty());
        else EXPECT_EQ(dialogs.errors, (std::vector<std::pair<QString, QString>>{{ProgramName(), c.error}}));
    }
}

TEST_F(LoadingTest, AFileWithoutReadRightsIsRefusedAndChangesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file; the injected refusal covers this";
    LoadAndWorkOnAFile();
    const QString path = WriteFixture("locked.bin", Ramp(100));
    // Write permission alone leaves no read bit, so the system itself refuses the open for an
    // ordinary user, with no hook involved.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const Snapshot before = Take();
    LoadThroughButton(path);
    ExpectSame(Take(), before);
    EXPECT_EQ(dialogs.errors, (std::vector<std::pair<QString, QString>>{{ProgramName(), "File access denied."}}));
}

TEST_F(LoadingTest, EmptyFileLeavesAnEmptyBufferAndNoCells) {
    // A full grid comes first, as an empty one afterwards would prove nothing if no cell had been
    // drawn before.
    LoadThroughButton(WriteFixture("cells.bin", Ramp(4096)));
    ASSERT_FALSE(GridIsEmpty());
    const QString path = WriteFixture("empty.bin", {});
    LoadThroughButton(path);
    EXPECT_EQ(form->windowTitle(), "Cromlet 2.2 - " + path);
    EXPECT_EQ(State.FileName, path);
    EXPECT_TRUE(State.FileData.empty());
    EXPECT_EQ(State.FileWords, 0);
    EXPECT_TRUE(GridIsEmpty());
    EXPECT_FALSE(form->barBrowser->isEnabled());
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $0");
}

TEST_F(LoadingTest, TickedBeforeAnyLoadTheFirstLoadExchangesBytePairs) {
    const Snapshot before = Take();
    form->chkLittle->click();
    EXPECT_TRUE(form->chkLittle->isChecked());
    // The snapshot has no field for the check box, so the tick itself does not count as a change.
    ExpectSame(Take(), before);
    EXPECT_TRUE(dialogs.errors.empty());

    LoadThroughButton(WriteFixture("three.bin", {0x12, 0x34, 0x56}));
    // The first two bytes trade places, while 0x56 has no partner and stays where it is. It does
    // not count as a word either: 3 / 2 gives 1.
    EXPECT_EQ(BufferBytes(), (std::vector<std::uint8_t>{0x34, 0x12, 0x56}));
    EXPECT_EQ(State.FileWords, 1);
    EXPECT_EQ(form->ReadWord(0), 0x3412);
}

// A row is 32 words or 64 bytes, and the grid shows 2048 bytes. The maximum is (bytes - 2048) / 64
// rounded down: 2080 gives 0, 2112 gives 1 and 4096 gives 32. The bar is enabled as soon as there
// is anything beyond the grid, even when no whole row is, as with 2050.
TEST_F(LoadingTest, ScrollBarRangeCountsWholeRowsBeyondTheFirstGrid) {
    struct Case {
        int bytes;
        bool enabled;
        int maximum;
    };
    // In this order: a disabled bar keeps the range it had.
    const Case cases[] = {{2048, false, 0}, {2050, true, 0},  {2080, true, 0},
                          {2112, true, 1},  {4096, true, 32}, {2176, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        LoadThroughButton(WriteFixture(std::to_string(c.bytes) + ".bin", Ramp(c.bytes)));
        EXPECT_EQ(form->barBrowser->isEnabled(), c.enabled);
        EXPECT_EQ(form->barBrowser->minimum(), 0);
        EXPECT_EQ(form->barBrowser->maximum(), c.maximum);
        EXPECT_EQ(form->barBrowser->value(), 0);
        EXPECT_EQ(State.BrowserTop, 0);
    }
}

TEST_F(LoadingTest, LargeFileAfterAScrolledOneStartsAtItsTop) {
    // 2048 words make 4096 bytes, the same size as the file before, so the bar's range does not
    // change between the two loads.
    const std::vector<std::uint16_t> words(2048, 0x0E00);
    LoadThroughButton(WriteFixture("large.bin", Ramp(4096)));
    form->barBrowser->setValue(30);
    // Qt moves the bar only when its value falls out of range, so the return to 0 has to come from
    // the load.
    LoadThroughButton(WriteFixture("blue.bin", WordBytes(words)));  // maximum 32: the position stays valid
    EXPECT_EQ(form->barBrowser->value(), 0);
    EXPECT_EQ(State.BrowserTop, 0);
    EXPECT_EQ(CanvasPixel(416, 32), (RGB{0, 0, 255}));

    form->barBrowser->setValue(32);
    // Qt cuts the value from 32 to the new maximum of 1 and signals that change. The load must
    // still end at 0 in the bar, the state and the label.
    LoadThroughButton(WriteFixture("2112.bin", Ramp(2112)));  // maximum 1 pulls the position down first
    EXPECT_EQ(form->barBrowser->maximum(), 1);
    EXPECT_EQ(form->barBrowser->value(), 0);
    EXPECT_EQ(State.BrowserTop, 0);
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $0");
}

TEST_F(LoadingTest, SmallFileAfterAScrolledLargeOneKeepsTheOldBarPosition) {
    LoadThroughButton(WriteFixture("large.bin", Ramp(4096)));
    form->barBrowser->setValue(20);
    // One bar step is one row of 64 bytes, so the view starts at byte 1280.
    ASSERT_EQ(State.BrowserTop, 20 * 64);
    const std::vector<std::uint16_t> small(100, 0x000E);
    LoadThroughButton(WriteFixture("small.bin", WordBytes(small)));
    EXPECT_FALSE(form->barBrowser->isEnabled());
    // While the bar is disabled its value and BrowserTop may disagree. Code that needs the first
    // visible byte has to take it from BrowserTop.
    EXPECT_EQ(form->barBrowser->value(), 20);
    EXPECT_EQ(State.BrowserTop, 0);
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $0");
    EXPECT_EQ(CanvasPixel(416, 32), (RGB{255, 0, 0}));
}

TEST_F(LoadingTest, ByteOrderToggleExchangesPairsOnceAndTwiceGivesTheBufferBack) {
    const std::vector<std::uint8_t> bytes = WordBytes({0x000E, 0x0E00, 0x00E0, 0x1234});
    std::vector<std::uint8_t> odd = bytes;
    // An unpaired last byte, to show that the exchange leaves it alone in both directions.
    odd.push_back(0x99);
    LoadThroughButton(WriteFixture("odd.bin", odd));
    // Takes a palette at the first cell, so that the toggle has a swatch to redraw as well as the
    // browser.
    ClickAt(form->areaBrowser, 4, 4);
    ASSERT_EQ(CanvasPixel(416, 32), (RGB{255, 0, 0}));

    form->chkLittle->click();
    // 0x000E is stored as 00 0E and becomes 0E 00, which reads as 0x0E00: red turns into blue.
    EXPECT_EQ(BufferBytes(), (std::vector<std::uint8_t>{0x0E, 0x00, 0x00, 0x0E, 0xE0, 0x00, 0x34, 0x12, 0x99}));
    EXPECT_EQ(CanvasPixel(416, 32), (RGB{0, 0, 255})) << "the browser is redrawn";
    EXPECT_EQ(CanvasPixel(8 + 12, 136 + 20), (RGB{0, 0, 255})) << "the palette is redrawn";

    form->chkLittle->click();
    EXPECT_EQ(BufferBytes(), odd);
    EXPECT_EQ(CanvasPixel(416, 32), (RGB{255, 0, 0}));
}

TEST_F(LoadingTest, CompletedLoadResetsTheViewsAndKeepsTheUsersChoices) {
    const QString first = LoadAndWorkOnAFile();
    form->btnCopy->click();
    // Held as a value, since the later comparison needs the bytes from before the second load.
    const auto copied = State.CopyData;
    ASSERT_FALSE(copied.empty());
    PickItem(form->menuBrightness, 1);
    form->chkInvalid->click();
    // The address field keeps its text although PalAddress goes back to 0, so after a load the
    // field and the state may differ.
    const QString address = form->editAddress->text();

    const QString second = WriteFixture("second.bin", Ramp(100));
    LoadThroughButton(second);
    EXPECT_EQ(dialogs.fileInitials.back(), first) << "the dialog opens on the path chosen last";
    EXPECT_EQ(dialogs.fileFilters.back(), "");
    EXPECT_EQ(form->windowTitle(), "Cromlet 2.2 - " + second);
    EXPECT_EQ(State.FileWords, 50);
    EXPECT_EQ(State.BrowserTop, 0);
    EXPECT_EQ(State.PalAddress, 0);
    EXPECT_EQ(State.PalLength, 0);
    EXPECT_EQ(State.SelFirst, 0);
    EXPECT_EQ(State.SelLast, 0);
    EXPECT_EQ(form->memoASM->toPlainText(), "");
    EXPECT_EQ(form->editBits->Text(), "0000000000000000");
    EXPECT_FALSE(form->editBits->isEnabled());
    // The casts give the braced list one element type. The points are both extreme corners and the
    // centre of the first swatch.
    for (QWidget* area : {static_cast<QWidget*>(form->areaPal), static_cast<QWidget*>(form->areaRGB)})
        for (QPoint p : {QPoint(0, 0), QPoint(12, 20), QPoint(area->width() - 1, area->height() - 1)})
            EXPECT_EQ(CanvasPixel(area->x() + p.x(), area->y() + p.y()), (RGB{240, 240, 240}));
    EXPECT_EQ(State.CopyData, copied);
    EXPECT_EQ(form->editAddress->text(), address);
    EXPECT_EQ(form->menuBrightness->currentIndex(), 1);
    EXPECT_TRUE(form->chkInvalid->isChecked());
    // Ticked by LoadAndWorkOnAFile before its load, and still in force for the second one.
    EXPECT_TRUE(form->chkLittle->isChecked());
}

TEST_F(LoadingTest, WordAccessReadsAndWritesHighByteFirst) {
    LoadThroughButton(WriteFixture("words.bin", {0x00, 0x0E, 0xEE, 0x00}));
    // The argument is a byte offset and may be odd: bytes 1 and 2 are 0x0E and 0xEE.
    EXPECT_EQ(form->ReadWord(1), 0x0EEE);

    LoadThroughButton(WriteFixture("zeros.bin", std::vector<std::uint8_t>(12, 0)));
    // Entry 1 of a palette at byte 6 lies at 6 + 2 * 1 = 8. The value has bits outside a colour's
    // 0x0EEE and must be stored unaltered.
    State.PalAddress = 6;
    form->SetColour(0x1234, 1);
    std::vector<std::uint8_t> expected(12, 0);
    expected[8] = 0x12;
    expected[9] = 0x34;
    EXPECT_EQ(BufferBytes(), expected);
    EXPECT_EQ(form->GetColour(1), 0x1234);
}

}  // namespace
