// Saves written in place (here: a file with a second hard link): only the
// changed pages are written, after a copy of the old content is on disk
// under a name of its own; the copy goes once the save is flushed and stays
// only when the save is cut off, so a kill half-way loses nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileIOFixture.h"
#include "core/files/Backup.h"
#include "core/files/InPlace.h"

namespace {

using fileio::Span;

// One write the save made to the file under test.
struct Written {
    std::size_t offset, count;
    bool operator==(const Written&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Written& p) {
        return out << "(" << p.offset << ", " << p.count << ")";
    }
};

ino_t gTarget = 0;                    // the file whose writes count
std::vector<Written> gWrites;         // what was written to it
int gFailFrom = -1;                   // the write to it, counted from 0, from which on writes fail
std::function<void()> gOnFirstWrite;  // runs before the first write to it

ino_t InodeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

ssize_t WatchedWrite(int fd, const void* data, size_t count) {
    if (InodeOf(fd) != gTarget) return ::write(fd, data, count);
    if (gWrites.empty() && gOnFirstWrite) gOnFirstWrite();
    gWrites.push_back({std::size_t(::lseek(fd, 0, SEEK_CUR)), count});
    if (gFailFrom >= 0 && int(gWrites.size()) > gFailFrom) return errno = EIO, -1;
    return ::write(fd, data, count);
}

class InPlaceTest : public FileIOTest {
protected:
    void SetUp() override {
        FileIOTest::SetUp();
        gWrites.clear();
        gFailFrom = -1;
        gOnFirstWrite = nullptr;
        FileHooks.write = WatchedWrite;
    }
    void TearDown() override {
        gOnFirstWrite = nullptr;
        FileIOTest::TearDown();
    }

    // data.bin with a second name, other.bin, so that it is saved in place.
    std::string Linked(const std::string& bytes) {
        const std::string path = Put("data.bin", bytes);
        ::link(path.c_str(), Path("other.bin").c_str());
        gTarget = IdentityOf(path).inode;
        return path;
    }
};

std::string WithWordAt(std::string bytes, std::size_t at) {
    bytes[at] = char(bytes[at] ^ 0x0E);
    bytes[at + 1] = char(bytes[at + 1] ^ 0xEE);
    return bytes;
}

TEST(ChangedPages, OnlyPagesWithADifferenceCountAndNeighboursJoin) {
    constexpr std::size_t P = fileio::kPage;
    struct Case {
        const char* what;
        std::size_t length;
        std::vector<std::size_t> changedBytes;
        std::vector<Span> expected;
    };
    const Case cases[] = {
        {"no difference", 3 * P, {}, {}},
        {"one byte", 3 * P, {P + 7}, {{P, P}}},
        {"the first and last byte of a page", 3 * P, {P, 2 * P - 1}, {{P, P}}},
        {"two pages side by side", 3 * P, {P - 1, P}, {{0, 2 * P}}},
        {"two pages apart", 3 * P, {0, 2 * P}, {{0, P}, {2 * P, P}}},
        {"a last page cut short", 2 * P + 100, {2 * P + 99}, {{2 * P, 100}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> old(c.length, 0x11), fresh = old;
        for (const std::size_t at : c.changedBytes) fresh[at] = 0x22;
        std::vector<Span> spans;
        fileio::AddChangedPages(spans, 0, old.data(), fresh.data(), c.length);
        EXPECT_EQ(spans, c.expected) << c.what;
    }
    // A chunk further on counts from its own place, and joins the span before it.
    std::vector<std::uint8_t> old(2 * P, 0), fresh = old;
    fresh[P] = fresh[0] = 1;
    std::vector<Span> spans{{5 * P, 3 * P}};
    fileio::AddChangedPages(spans, 8 * P, old.data(), fresh.data(), 2 * P);
    EXPECT_EQ(spans, (std::vector<Span>{{5 * P, 5 * P}}));
}

TEST(BackupNames, BesideTheFileNumberedElseTheWholePathInTheBackupFolder) {
    const std::string longName(300, 'n');
    struct Case {
        std::string path;
        bool beside;
        int number;
        std::string expected;
    };
    const Case cases[] = {
        {"/home/me/roms/sonic.bin", true, 1, "sonic.bin.~1~"},
        {"/home/me/roms/sonic.bin", true, 12, "sonic.bin.~12~"},
        {"/home/me/roms/sonic.bin", false, 1, "%home%me%roms%sonic.bin.~1~"},
        {"/x/" + longName, true, 3, longName.substr(100) + ".~3~"},
        {"/x/" + longName, false, 3, longName.substr(100) + ".~3~"},  // the end, where the name is
    };
    for (const Case& c : cases) EXPECT_EQ(fileio::BackupName(c.path, c.beside, c.number), c.expected) << c.path;
}

TEST_F(FileIOTest, TheBackupFolderFollowsTheXdgRules) {
    const std::optional<std::string> home =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    struct Case {
        const char *state, *home, *expected;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/cromlet/backups"},
        {nullptr, "/h", "/h/.local/state/cromlet/backups"},
        {"relative", "/h", "/h/.local/state/cromlet/backups"},  // the rules ignore a relative path
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(fileio::BackupFolder(), c.expected) << (c.state ? c.state : "-") << " " << (c.home ? c.home : "-");
    }
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

// A palette edit of a 1 MiB file touches two pages, and only those are
// written; growing and shrinking write only what changes too.
TEST_F(InPlaceTest, OnlyTheChangedPagesAreWritten) {
    const std::string old = RandomBytes(1 << 20, 1);
    struct Case {
        const char* what;
        std::string fresh;
        std::vector<Written> writes;
    };
    const Case cases[] = {
        {"no change", old, {}},
        {"two words far apart", WithWordAt(WithWordAt(old, 6), 700001), {{0, 4096}, {696320, 4096}}},
        {"a word across two pages", WithWordAt(old, 4095), {{0, 8192}}},
        {"grown by 10 bytes", old + "0123456789", {{1 << 20, 10}}},
        {"cut by 10 bytes", old.substr(0, (1 << 20) - 10), {}},
        {"the last word, cut by one",
         WithWordAt(old, (1 << 20) - 3).substr(0, (1 << 20) - 1),
         {{(1 << 20) - 4096, 4095}}},
    };
    for (const Case& c : cases) {
        const std::string path = Linked(old);
        gWrites.clear();
        Save(path, c.fresh);
        EXPECT_EQ(gWrites, c.writes) << c.what;
        EXPECT_EQ(Contents(Path("other.bin")), c.fresh) << c.what;
        EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "other.bin"})) << c.what << ": a backup was left";
        std::filesystem::remove(Path("other.bin"));
    }
}

// What the folders hold at the moment the first byte of the file changes.
struct Seen {
    std::vector<std::string> names, backups;
    std::string backup;  // the content of the one backup seen
};

// The copy is complete, flushed and named before the first byte of the file
// changes, beside it; an earlier backup is never replaced.
TEST_F(InPlaceTest, TheOldContentIsOnDiskBesideTheFileBeforeItChanges) {
    const std::string old = RandomBytes(100000, 2), fresh = WithWordAt(old, 50000);
    const std::string path = Linked(old);
    Put("data.bin.~1~", "an earlier backup");
    static Seen seen;
    static std::string folder;
    folder = dir_;
    gOnFirstWrite = [] {
        for (const auto& e : std::filesystem::directory_iterator(folder))
            seen.names.push_back(e.path().filename().string());
        std::sort(seen.names.begin(), seen.names.end());
        seen.backup = Contents(folder + "/data.bin.~2~");
    };
    static std::vector<ino_t> synced;
    FileHooks.fsync = [](int fd) {
        synced.push_back(InodeOf(fd));
        return ::fsync(fd);
    };
    Save(path, fresh);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"data.bin", "data.bin.~1~", "data.bin.~2~", "other.bin"}));
    EXPECT_EQ(seen.backup, old);
    ASSERT_EQ(synced.size(), 2u) << "the backup, then the file";
    EXPECT_NE(synced.front(), gTarget);
    EXPECT_EQ(synced.back(), gTarget);
    EXPECT_EQ(Contents(path), fresh);
    EXPECT_EQ(Contents(Path("data.bin.~1~")), "an earlier backup");
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "data.bin.~1~", "other.bin"}));
}

std::string gRefusing;  // new files below this folder are refused

int OpenRefusingNewFiles(const char* path, int flags, mode_t mode) {
    const bool newFile = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    if (newFile && std::string(path).starts_with(gRefusing)) return errno = EACCES, -1;
    return ::open(path, flags, mode);
}

// A folder that takes no new file sends the backup to the backup folder,
// named after the whole path; with no place at all the save is refused, as
// vim refuses to write without its backup.
TEST_F(InPlaceTest, WhereTheFolderTakesNoBackupItGoesToTheBackupFolder) {
    static std::string old, state;
    static std::vector<std::string> seen;
    old = RandomBytes(20000, 3);
    state = state_;
    const std::string fresh = WithWordAt(old, 10);
    const std::string path = Linked(old);
    gOnFirstWrite = [] {
        for (const auto& e : std::filesystem::recursive_directory_iterator(state))
            if (e.is_regular_file())
                seen.push_back(e.path().lexically_relative(state).string() +
                               (Contents(e.path()) == old ? " (old)" : ""));
    };
    gRefusing = dir_;
    FileHooks.open = OpenRefusingNewFiles;
    Save(path, fresh);
    std::string encoded = path;
    std::replace(encoded.begin(), encoded.end(), '/', '%');
    EXPECT_EQ(seen, std::vector<std::string>{"cromlet/backups/" + encoded + ".~1~ (old)"});
    EXPECT_EQ(Contents(path), fresh);
    EXPECT_EQ(Backups(), std::vector<std::string>{});

    gRefusing = "/";
    gWrites.clear();
    EXPECT_EQ(FailureOf([&] { Save(path, old); }),
              (Failure{"Cannot make a backup copy (File access denied)", iocode::kNoBackup}));
    EXPECT_EQ(Contents(path), fresh);
    EXPECT_EQ(gWrites, std::vector<Written>{}) << "not a byte written";
}

// A write that fails part-way: the old bytes go back from the backup and
// the backup goes. Where even that fails, the backup stays and the message
// says where it is.
TEST_F(InPlaceTest, AFailurePartWayPutsTheOldContentBackOrKeepsTheBackup) {
    const std::string old = RandomBytes(300000, 4);
    const std::string fresh = WithWordAt(WithWordAt(WithWordAt(old, 0), 100000), 200000) + "tail";
    const std::string path = Linked(old);
    gFailFrom = 1;  // the first page is written, the second fails, and so does every later write
    const Failure failure = FailureOf([&] { Save(path, fresh); });
    EXPECT_EQ(failure.text, "I/O error 5; the old content is kept in " + Path("data.bin.~1~"));
    EXPECT_EQ(Contents(Path("data.bin.~1~")), old);
    EXPECT_NE(Contents(path), old);
    std::filesystem::remove(Path("data.bin.~1~"));

    // Only the one write fails: putting back works.
    Put("data.bin", old);
    gWrites.clear();
    FileHooks.write = [](int fd, const void* data, size_t count) -> ssize_t {
        const ssize_t result = WatchedWrite(fd, data, count);
        if (gWrites.size() == 2 && InodeOf(fd) == gTarget) gFailFrom = -1;
        return result;
    };
    gFailFrom = 1;
    EXPECT_EQ(FailureOf([&] { Save(path, fresh); }), (Failure{"I/O error 5", EIO}));
    EXPECT_EQ(Contents(Path("other.bin")), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "other.bin"}));
}

// Killed in the middle of writing the file, the way a crash or a power cut
// ends a save: the file is torn, and the backup named in the README holds
// every old byte.
TEST_F(InPlaceTest, AKillWhileWritingLeavesTheBackupWhereItIsDocumented) {
    const std::string old = RandomBytes(300000, 5);
    const std::string fresh = WithWordAt(WithWordAt(old, 0), 200000);
    for (const bool besideRefused : {false, true}) {
        const std::string path = Linked(old);
        gRefusing = dir_;
        const pid_t child = ::fork();
        if (child == 0) {
            if (besideRefused) FileHooks.open = OpenRefusingNewFiles;
            gOnFirstWrite = nullptr;
            FileHooks.write = [](int fd, const void* data, size_t count) -> ssize_t {
                if (InodeOf(fd) == gTarget && !gWrites.empty()) ::raise(SIGKILL);  // after the first page
                return WatchedWrite(fd, data, count);
            };
            Save(path, fresh);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(Contents(path), WithWordAt(old, 0)) << "torn: the first page new, the rest old";
        std::string encoded = path;
        std::replace(encoded.begin(), encoded.end(), '/', '%');
        const std::string backup = besideRefused ? state_ + "/cromlet/backups/" + encoded + ".~1~" : path + ".~1~";
        EXPECT_EQ(Contents(backup), old) << backup;
        std::vector<std::string> names = {"data.bin", "other.bin"};
        if (!besideRefused) names.insert(names.begin() + 1, "data.bin.~1~");
        EXPECT_EQ(Names(), names) << "and nothing else";
        std::filesystem::remove(backup);
        std::filesystem::remove(Path("other.bin"));
    }
}

// Without read access the old content cannot be copied: like vim, the save
// is refused rather than made without a backup.
TEST_F(InPlaceTest, AFileThatCannotBeReadIsNotWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    ::chmod(dir_.c_str(), 0755);
    const std::string path = Linked("old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ::chmod(path.c_str(), 0200);
    EXPECT_EQ(InChild([&] { return FailureOf([&] { Save(path, "new"); }).text; }, true), "File access denied");
    EXPECT_EQ(Contents(path), "old");
}

}  // namespace
