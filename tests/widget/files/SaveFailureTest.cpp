// Saves that fail: the error box names the cause, and nothing is lost: the
// old file on disk, the buffer's byte order, the loaded file's name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "FilesTest.h"

namespace {

// One row of the failure table. Install puts error into the global that the failing calls read and
// lets install change one hook, then the test clicks a save button and expects a single error box
// that reads text.
struct Injected {
    const char* name;
    void (*install)(FileIOHooks&);
    // The errno value the failing call reports. It is 0 in the row whose write takes nothing,
    // because that hook returns 0 and leaves errno alone, so "Disk full." has to follow from the
    // count.
    int error;
    const char* text;
};

// The lambdas capture nothing, as install is a plain function pointer. A full disk, a used-up
// quota and a write that takes nothing share one text, as do EACCES and EROFS; EIO shows as its
// number, 5 on Linux.
const Injected kInjected[] = {
    {"a short write, then the disk is full", [](FileIOHooks& h) { h.write = inject::HalfThenFail; }, ENOSPC,
     "Disk full."},
    {"a write that takes nothing", [](FileIOHooks& h) { h.write = inject::TakeNothing; }, 0, "Disk full."},
    {"the quota is used up", [](FileIOHooks& h) { h.write = inject::FailWrite; }, EDQUOT, "Disk full."},
    {"a short write, then an I/O error", [](FileIOHooks& h) { h.write = inject::HalfThenFail; }, EIO, "I/O error 5."},
    {"flushing to disk fails", [](FileIOHooks& h) { h.fsync = inject::FailFsync; }, EIO, "I/O error 5."},
    {"the replacing rename fails", [](FileIOHooks& h) { h.rename = inject::FailRename; }, EIO, "I/O error 5."},
    {"creating the new file is refused", [](FileIOHooks& h) { h.open = inject::FailOpen; }, EACCES,
     "File access denied."},
    {"the file system is read-only", [](FileIOHooks& h) { h.open = inject::FailOpen; }, EROFS, "File access denied."},
};

// The failing calls for as long as the returned guard lives.
std::unique_ptr<ScopedFileHooks> Install(const Injected& c) {
    // HalfThenFail counts its calls here. Without the reset, the second row that uses it would
    // fail on its first write and never leave half the data behind.
    inject::writes = 0;
    inject::error = c.error;
    // The guard is made before the hook is swapped in, so that its end takes the hook out again.
    auto faulty = std::make_unique<ScopedFileHooks>();
    c.install(FileHooks);
    return faulty;
}

TEST_F(FilesTest, AFailedSaveChangesKeepsTheOldFileAndTheBuffer) {
    int n = 0;
    for (const Injected& c : kInjected) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        const auto original = Pattern(4096);
        const QString path = WriteFixture("rom" + std::to_string(n++) + ".bin", original);
        // Ticked before the load, so the buffer holds the file's byte pairs exchanged. A save has
        // to write them in the file's order, and a failed one must not leave the buffer in that
        // order.
        SetLittle(true);
        LoadThroughButton(path);
        // The palette starts at byte 0x20, so the edit of colour 3 lands in bytes 0x26 and 0x27
        // (0x20 + 2 * 3).
        ChoosePalette(*form, "$20", Length16);
        form->SetColour(0x0ACE, 3);
        // Taken after the edit, so the comparison below also shows that the unsaved colour
        // survives the failure.
        const auto before = BufferBytes();
        // The files of earlier rows are still in the folder, so the names are compared with this
        // list and not with a fixed one.
        const QStringList entries = FolderEntries();

        {
            // The inner block ends the guard right after the click; the second save below
            // therefore runs with the real calls.
            const auto faulty = Install(c);
            form->btnSave->click();
        }

        ExpectOneError(c.text);
        EXPECT_EQ(FileBytes(path), original);
        EXPECT_EQ(BufferBytes(), before) << "the byte pairs were left exchanged";
        EXPECT_EQ(FolderEntries(), entries) << "a partial file was left behind";
        EXPECT_EQ(State.FileName, path);
        EXPECT_EQ(form->windowTitle(), LoadedCaption(path));
        EXPECT_EQ(form->GetColour(3), 0x0ACE);

        // Nothing is stuck: the next save goes through with the edit.
        form->btnSave->click();
        auto edited = original;
        // The file is little endian: 0x0ACE is written low byte first, CE at 0x26 and 0A at 0x27.
        edited[0x26] = 0xCE;
        edited[0x27] = 0x0A;
        EXPECT_EQ(FileBytes(path), edited);
        // Still the one box from the failed save; the second save added none.
        EXPECT_EQ(dialogs.errors.size(), 1u);
    }
}

// Every command that writes replaces its target only when the new content is whole.
TEST_F(FilesTest, EveryWriteKeepsTheOldTargetWhenTheDiskFills) {
    struct Command {
        const char* name;
        // A pointer to member names the button apart from the form. The loop applies it with ->*
        // to the raw pointer from form.get().
        TButton* TForm1::*button;
    };
    const Command commands[] = {{"Save Changes", &TForm1::btnSave},
                                {"Save File As...", &TForm1::btnSaveAs},
                                {"Export BIN", &TForm1::btnExBIN},
                                {"Export TPL", &TForm1::btnExTPL}};
    const auto original = Pattern(2048);
    const QString rom = WriteFixture("rom.bin", original);
    // These bytes equal the first 900 of the loaded file, since Pattern depends on the position
    // alone. A finished "Save File As..." would show by its length, 2048.
    const auto old = Pattern(900);
    const QString target = WriteFixture("target.tpl", old);
    LoadThroughButton(rom);
    ChoosePalette(*form, "$0", Length64);
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        // "Save Changes" asks for no path. A path queued for it would stay in the queue and break
        // the check at the end of the round.
        if (c.button != &TForm1::btnSave) dialogs.files.push_back(target);
        {
            // The first row takes half of a write before it fails, so by then part of the new
            // content has gone out somewhere; it must not be in the target.
            const auto faulty = Install(kInjected[0]);
            (form.get()->*c.button)->click();
        }

        ExpectOneError("Disk full.");
        EXPECT_EQ(FileBytes(rom), original);
        EXPECT_EQ(FileBytes(target), old);
        EXPECT_EQ(FolderEntries(), (QStringList{"rom.bin", "target.tpl"}));
        EXPECT_TRUE(dialogs.files.empty());
    }
}

TEST_F(FilesTest, AMissingFolderGivesInvalidFilename) {
    const auto original = Pattern(256);
    const QString rom = WriteFixture("rom.bin", original);
    SetLittle(true);
    LoadThroughButton(rom);
    ChoosePalette(*form, "$0", Length16);
    const auto before = BufferBytes();
    // Two ways for the folder to be wrong: the first does not exist, the second is a regular file
    // used as a folder. The system reports different errors for them, yet the box must read the
    // same.
    const QString paths[] = {TempPath("missing/out.bin"), TempPath("rom.bin/out.bin")};
    QPushButton* const buttons[] = {form->btnSaveAs, form->btnExBIN, form->btnExTPL};
    for (const QString& path : paths)
        for (QPushButton* button : buttons) {
            SCOPED_TRACE((path + " by " + button->text()).toStdString());
            dialogs.errors.clear();
            dialogs.files.push_back(path);
            button->click();
            ExpectOneError("Invalid filename.");
            EXPECT_EQ(BufferBytes(), before);
            EXPECT_EQ(FileBytes(rom), original);
            EXPECT_EQ(FolderEntries(), QStringList{"rom.bin"});
            EXPECT_EQ(State.FileName, rom);
            EXPECT_EQ(form->windowTitle(), LoadedCaption(rom));
        }
}

// Root may write anything, so the refusal can only be seen as another user.
TEST_F(FilesTest, AReadOnlyTargetGivesFileAccessDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
    const auto original = Pattern(256);
    const QString rom = WriteFixture("rom.bin", original);
    // The file can still be read, so the load works. The folder stays writable, and a rename over
    // the file would need no more than that, so the refusal has to come from the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(rom).constData(), 0444), 0);
    LoadThroughButton(rom);
    form->btnSave->click();
    ExpectOneError("File access denied.");
    EXPECT_EQ(FileBytes(rom), original);
    EXPECT_EQ(FolderEntries(), QStringList{"rom.bin"});
}

// Between the load and "Save Changes" the file became a pipe with a reader
// waiting: the save is refused with the reason, and nothing goes into the
// pipe; "Save File As..." onto the same pipe writes into it.
TEST_F(FilesTest, SaveChangesRefusesAFileThatIsNoLongerARegularFile) {
    const QString rom = WriteFixture("rom.bin", Pattern(64));
    LoadThroughButton(rom);
    const QByteArray native = QFile::encodeName(rom);
    ASSERT_EQ(::unlink(native.constData()), 0);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    // O_NONBLOCK lets the open return although no writer is there yet. With a reader present,
    // opening the pipe for writing does not wait either, so the test cannot hang there.
    const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    form->btnSave->click();
    ExpectOneError("No longer a regular file.");
    char got[64];
    // The result is 0 when nobody holds the pipe open for writing and -1 when a writer holds it
    // but sent nothing. A positive count would mean that bytes went in.
    EXPECT_LE(::read(reader, got, sizeof got), 0);

    dialogs.errors.clear();
    dialogs.files.push_back(rom);
    form->btnSaveAs->click();
    EXPECT_TRUE(dialogs.errors.empty());
    // All 64 bytes of the file are expected in one read. They fit into the pipe's buffer, so the
    // click can finish before this thread reads them.
    EXPECT_EQ(::read(reader, got, sizeof got), ssize_t(sizeof got));
    ::close(reader);
}

TEST_F(FilesTest, AFolderAsTargetGivesFileAccessDenied) {
    LoadThroughButton(WriteFixture("rom.bin", Pattern(16)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    dialogs.files.push_back(TempPath("folder"));
    form->btnSaveAs->click();
    ExpectOneError("File access denied.");
    EXPECT_TRUE(QFileInfo(TempPath("folder")).isDir());
}

// Here the real write fails: on Linux each write to /dev/full ends with ENOSPC. The target is a
// device and not a file in the test's folder.
TEST_F(FilesTest, AFullDeviceGivesDiskFull) {
    if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    LoadThroughButton(WriteFixture("rom.bin", Pattern(16)));
    SetLittle(true);
    const auto before = BufferBytes();
    dialogs.files.push_back(QStringLiteral("/dev/full"));
    form->btnSaveAs->click();
    ExpectOneError("Disk full.");
    EXPECT_EQ(BufferBytes(), before);
}

// A link stays a link: the file it names gets the new content.
TEST_F(FilesTest, SavingThroughASymbolicLinkReplacesTheLinkedFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString target = WriteFixture("real/rom.bin", Pattern(64));
    const struct {
        const char* name;
        // A relative link text is resolved from the link's own folder, not from the working
        // directory of the process, so both links lead to the same file.
        QString linkText;
    } links[] = {{"relative.bin", "real/rom.bin"}, {"absolute.bin", target}};
    // Raised by 2 each round, 0x0002 and then 0x0004, so the second round cannot pass on what the
    // first one saved.
    std::uint16_t colour = 0x0002;
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        const QString link = TempPath(l.name);
        ASSERT_EQ(::symlink(QFile::encodeName(l.linkText).constData(), QFile::encodeName(link).constData()), 0);
        LoadThroughButton(link);
        ChoosePalette(*form, "$0", Length16);
        form->SetColour(colour, 0);
        form->btnSave->click();

        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::symLinkTarget(link), target);
        const auto saved = FileBytes(target);
        ASSERT_EQ(saved.size(), 64u);
        EXPECT_EQ(saved[0] << 8 | saved[1], colour);
        // A partial file made beside the linked file would show up here. The links themselves lie
        // one folder up and are not listed.
        EXPECT_EQ(QDir(TempPath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.bin"});
        colour += 2;
    }
}

TEST_F(FilesTest, SavingKeepsThePermissionBits) {
    // Several of these differ from the mode a new file commonly gets, 0644, so a replacement that
    // kept its own default would be noticed.
    for (mode_t mode : {0600, 0640, 0604, 0755, 0444, 0700}) {
        SCOPED_TRACE(mode);
        // The mode goes into the name as a decimal number: 0600 gives mode384.bin.
        const QString path = WriteFixture("mode" + std::to_string(mode) + ".bin", Pattern(32));
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
        if (::access(native.constData(), W_OK) != 0) continue;  // a read-only file, not root
        LoadThroughButton(path);
        form->btnSave->click();
        EXPECT_TRUE(dialogs.errors.empty());
        struct stat info;
        ASSERT_EQ(::stat(native.constData(), &info), 0);
        // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100600
        // becomes 0600.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

}  // namespace
