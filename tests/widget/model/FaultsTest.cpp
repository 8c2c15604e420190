// Faults of the file system that strike halfway through a command: the file
// or its folder removed between the choice and the opening, a full disk under
// a name that did not exist yet. Each is reported in the error box and costs
// the user nothing: the state, the buffer and its byte order stay, and the
// data can still be saved elsewhere.
#include <QDir>
#include <QFile>
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "FormFixture.h"
#include "UserSteps.h"
#include "core/files/FileIO.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the next hooked call removes first, as another program might.
std::string gDoomed;
void RemoveDoomed() {
    std::error_code ignored;
    if (!gDoomed.empty()) std::filesystem::remove_all(gDoomed, ignored);
    gDoomed.clear();
}
int OpenAfterRemoval(const char* path, int flags, mode_t mode) {
    RemoveDoomed();
    return ::open(path, flags, mode);
}
int RenameAfterRemoval(const char* from, const char* to) {
    RemoveDoomed();
    return ::rename(from, to);
}
int LinkAfterRemoval(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    RemoveDoomed();
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

// The first write takes half, then the disk is full.
int gWrites = 0;
ssize_t HalfThenFull(int fd, const void* data, size_t count) {
    if (gWrites++ == 0 && count > 1) return ::write(fd, data, count / 2);
    errno = ENOSPC;
    return -1;
}

Bytes Pattern(int n) {
    Bytes bytes(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) bytes[std::size_t(i)] = std::uint8_t(i * 29 + 3 + (i >> 8));
    return bytes;
}

// Everything a failed command must leave as it was.
struct Seen {
    QString caption, fileName, listing, bits;
    Bytes data, canvas;
    std::int32_t words, top, address, length, first, last;
    bool operator==(const Seen&) const = default;
};

class FaultsTest : public FormTest {
protected:
    void TearDown() override {
        gDoomed.clear();
        FormTest::TearDown();
    }

    Seen Take() const {
        Seen s{form->windowTitle(),    State.FileName,   form->memoASM->toPlainText(),
               form->editBits->Text(), BufferBytes(),    {},
               State.FileWords,        State.BrowserTop, State.PalAddress,
               State.PalLength,        State.SelFirst,   State.SelLast};
        const CanvasSurface& c = State.Canvas;
        for (int y = 0; y < c.ClientH; ++y)
            s.canvas.insert(s.canvas.end(), c.CanvasBits + y * c.CanvasStride,
                            c.CanvasBits + y * c.CanvasStride + 4 * c.ClientW);
        return s;
    }

    QString Folder(const QString& name) {
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        return TempPath(name.toStdString());
    }

    // A file loaded with "Little Endian" ticked, scrolled, a palette taken,
    // a range selected and one colour changed, so that the buffer holds
    // more than the file.
    void LoadAndWork(const QString& path) {
        if (!form->chkLittle->isChecked()) form->chkLittle->click();
        LoadThroughButton(path);
        form->barBrowser->setValue(2);
        ChoosePalette(*form, "$A0", Length32);
        ASSERT_EQ(State.PalLength, 32);
        PressAt(form->areaPal, 30, 20);
        ReleaseAt(form->areaPal, 130, 60);
        const int green = (form->GetColour(State.SelFirst) >> 5) & 7;
        ClickAt(form->areaRGB, 30 * ((green + 1) % 8) + 15, 45);
        ASSERT_NE(FileBytes(path), FileOrder());
    }

    // The buffer as the file it came from holds it.
    Bytes FileOrder() const {
        Bytes bytes = BufferBytes();
        for (std::size_t a = 0; form->chkLittle->isChecked() && a + 1 < bytes.size(); a += 2)
            std::swap(bytes[a], bytes[a + 1]);
        return bytes;
    }

    // Nothing lost: the buffer can still be saved, whole, somewhere else.
    void ExpectSavedElsewhere() {
        const QString rescue = TempPath("rescue.bin");
        dialogs.files.push_back(rescue);
        form->btnSaveAs->click();
        EXPECT_EQ(FileBytes(rescue), FileOrder());
        QFile::remove(rescue);
    }

    // The test folder's names, hidden ones included.
    QStringList Entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    void ExpectOnlyError(const QString& text) {
        EXPECT_EQ(dialogs.errors, (std::vector<std::pair<QString, QString>>{{ProgramName(), text}}));
        dialogs.errors.clear();
    }
};

TEST_F(FaultsTest, ALoadWhoseFileOrFolderVanishesBeforeTheOpenChangesNothing) {
    LoadAndWork(WriteFixture("rom.bin", Pattern(5000)));
    const struct {
        const char* what;
        bool folder;
        QString text;
    } cases[] = {{"the file", false, "File not found."}, {"its folder", true, "Invalid filename."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = Folder("going");
        const QString path = WriteFixture("going/next.bin", Pattern(3000));
        gDoomed = QFile::encodeName(c.folder ? folder : path).toStdString();
        const Seen before = Take();
        {
            ScopedFileHooks faulty;
            faulty->open = OpenAfterRemoval;
            LoadThroughButton(path);
        }

        ExpectOnlyError(c.text);
        EXPECT_FALSE(QFile::exists(path)) << "the hook did not strike";
        EXPECT_TRUE(Take() == before) << "the failed load changed the state or the screen";
        ExpectSavedElsewhere();
    }
}

TEST_F(FaultsTest, AFolderRemovedBetweenChoosingAndWritingLosesNothing) {
    struct Target {
        const char* what;
        TButton* TForm1::*button;
        bool existing;  // the target is a file already there (for "Save Changes", the loaded one)
    };
    const Target targets[] = {{"Save Changes", &TForm1::btnSave, true},
                              {"Save File As... a new name", &TForm1::btnSaveAs, false},
                              {"Save File As... over a file", &TForm1::btnSaveAs, true},
                              {"Export BIN", &TForm1::btnExBIN, false},
                              {"Export TPL", &TForm1::btnExTPL, true}};
    const struct {
        const char* what;
        void (*install)(FileIOHooks&);
    } moments[] = {{"before the new file is made", [](FileIOHooks& h) { h.open = OpenAfterRemoval; }},
                   {"after the new content is written", [](FileIOHooks& h) {
                        // A complete new file is linked in, or renamed, whichever comes first.
                        h.rename = RenameAfterRemoval;
                        h.linkat = LinkAfterRemoval;
                    }}};
    for (const auto& moment : moments) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(t.what) + ", " + moment.what);
            const QString folder = Folder("chosen");
            const bool inPlace = t.button == &TForm1::btnSave;
            const QString rom =
                inPlace ? WriteFixture("chosen/rom.bin", Pattern(4100)) : WriteFixture("rom.bin", Pattern(4100));
            LoadAndWork(rom);
            const QString target = inPlace ? rom : TempPath("chosen/out.bin");
            if (t.existing && !inPlace) WriteFixture("chosen/out.bin", Pattern(10));
            if (!inPlace) dialogs.files.push_back(target);
            const Seen before = Take();
            QStringList entries = Entries();
            entries.removeAll("chosen");
            gDoomed = QFile::encodeName(folder).toStdString();
            {
                ScopedFileHooks faulty;
                moment.install(FileHooks);
                (form.get()->*t.button)->click();
            }

            ExpectOnlyError("Invalid filename.");
            EXPECT_FALSE(QDir(folder).exists()) << "the hook did not strike";
            EXPECT_TRUE(Take() == before) << "the failed write changed the state, the buffer or its byte order";
            if (!inPlace) {
                EXPECT_EQ(FileBytes(rom), Pattern(4100)) << "the loaded file was touched";
            }
            EXPECT_EQ(Entries(), entries);
            ExpectSavedElsewhere();
        }
    }
}

// Where no file stood before, a full disk must not leave part of one.
TEST_F(FaultsTest, AFullDiskLeavesNoPartialFileUnderANewName) {
    const QString rom = WriteFixture("rom.bin", Pattern(3000));
    LoadAndWork(rom);
    const struct {
        TButton* TForm1::*button;
        qint64 size;
    } commands[] = {{&TForm1::btnSaveAs, 3000}, {&TForm1::btnExBIN, 64}, {&TForm1::btnExTPL, 772}};
    for (const auto& c : commands) {
        QPushButton* button = form.get()->*c.button;
        SCOPED_TRACE(button->text().toStdString());
        const QString target = TempPath("new.tpl");
        dialogs.files.push_back(target);
        const Seen before = Take();
        gWrites = 0;
        {
            ScopedFileHooks faulty;
            faulty->write = HalfThenFull;
            button->click();
        }

        ExpectOnlyError("Disk full.");
        EXPECT_EQ(Entries(), QStringList{"rom.bin"});
        EXPECT_TRUE(Take() == before);
        dialogs.files.push_back(target);
        button->click();
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(QFileInfo(target).size(), c.size) << "the same command, the disk no longer full";
        QFile::remove(target);
    }
}

}  // namespace
