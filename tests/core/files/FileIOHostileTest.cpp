// What another program or user can do to a load or a save: plant a link,
// swap a pipe or device in for the file, limit the file size, leave a pipe,
// mount the file on its own or fill the disk. Each ends in a clear error or
// a proper save, the old file whole.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "FileIOFixture.h"

namespace {

TEST(LinkRule, OnlyLinksOfTheFollowerOrTheFolderOwnerAreFollowedInASharedFolder) {
    struct Case {
        mode_t folder;
        uid_t folderOwner, linkOwner, follower;
        bool follows;
    };
    const Case cases[] = {
        {01777, 0, 1000, 1000, true},     // one's own link in /tmp
        {01777, 0, 0, 1000, true},        // the folder owner's link
        {01777, 0, 1001, 1000, false},    // planted by another user
        {01777, 0, 1001, 0, false},       // root is no exception
        {01777, 1002, 1002, 1000, true},  // a shared folder of user 1002, their link
        {0777, 0, 1001, 1000, true},      // not sticky: anyone could replace the file anyway
        {01755, 0, 1001, 1000, true},     // sticky, but only its owner writes there
        {01770, 0, 1001, 1000, true},     // writable by the group only
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayFollowLink(c.folder, c.folderOwner, c.linkOwner, c.follower), c.follows)
            << std::oct << c.folder << std::dec << " folder of " << c.folderOwner << ", link of " << c.linkOwner
            << ", followed by " << c.follower;
}

// In a sticky, world-writable folder another user plants a link named like
// the file to save, pointing at a file only the saver may write.
TEST_F(FileIOTest, ALinkPlantedByAnotherUserIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link owned by another user";
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::create_directory(Path("shared"));
    ::chmod(Path("shared").c_str(), 01777);
    std::filesystem::create_directory(Path("private"));
    const std::string target = Put("private/target.bin", "secret");
    const auto plant = [&](const std::string& name, const std::string& to, uid_t owner) {
        std::filesystem::create_symlink(to, Path("shared/" + name));
        EXPECT_EQ(::lchown(Path("shared/" + name).c_str(), owner, owner), 0);
    };
    plant("planted.bin", target, 65534);
    plant("planted-new.bin", Path("private/created.bin"), 65534);
    plant("mine.bin", target, 0);

    EXPECT_EQ(FailureOf([&] { Save(Path("shared/planted.bin"), "new"); }), (Failure{"File access denied", 5}));
    EXPECT_EQ(FailureOf([&] { Save(Path("shared/planted-new.bin"), "new"); }), (Failure{"File access denied", 5}));
    EXPECT_EQ(Contents(target), "secret");
    EXPECT_EQ(Names("private"), std::vector<std::string>{"target.bin"});

    // One's own link keeps working: the link stays, its file gets the content.
    Save(Path("shared/mine.bin"), "mine");
    EXPECT_EQ(Contents(target), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("shared/mine.bin")));
    // Also for an ordinary user with a link of their own to a file of their own.
    const std::string theirs = Put("shared/theirs.bin", "old");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    plant("their-link.bin", theirs, 65534);
    EXPECT_EQ(InChild([&] { return FailureOf([&] { Save(Path("shared/their-link.bin"), "ok"); }).text; }, true),
              "(nothing thrown)");
    EXPECT_EQ(Contents(theirs), "ok");
    EXPECT_EQ(Names("shared"),
              (std::vector<std::string>{"mine.bin", "planted-new.bin", "planted.bin", "their-link.bin", "theirs.bin"}));
}

std::string gVictim;

// What the loader is handed is swapped for something else between the
// existence test and the opening, as a file flipping between a regular file
// and a pipe would be.
TEST_F(FileIOTest, ALoadRefusesAnythingButARegularFileWithoutWaitingOrReading) {
    struct Case {
        const char* what;
        void (*swapIn)(const std::string&);
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& p) { ::unlink(p.c_str()), ::mkfifo(p.c_str(), 0600); }},
        {"a device",
         [](const std::string& p) { ::unlink(p.c_str()), ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 5)); }},
    };
    for (const Case& c : cases) {
        gVictim = Put("flipping.bin", "bytes");
        c.swapIn(gVictim);
        if (std::filesystem::is_regular_file(gVictim)) continue;  // no rights to make the node
        EXPECT_EQ(FailureOf([] { ReadWholeFile(gVictim); }), (Failure{"Not a regular file", iocode::kNotRegularFile}))
            << c.what;
        std::filesystem::remove(gVictim);
    }
    for (const Case& c : cases) {
        gVictim = Put("flipping.bin", "bytes");
        static void (*swap)(const std::string&);
        swap = c.swapIn;
        ScopedFileHooks flipping;
        flipping->open = [](const char* path, int flags, mode_t mode) {
            if (gVictim == path) swap(gVictim);
            return ::open(path, flags, mode);
        };
        EXPECT_EQ(FailureOf([] { ReadWholeFile(gVictim); }).text, "Not a regular file") << c.what << ", swapped in";
        std::filesystem::remove(gVictim);
    }
}

// Runs probe in a child process with its own mounts, so that a test may
// mount without touching the machine's; root only.
std::string WithOwnMounts(const std::function<std::string()>& probe) {
    return InChild(
        [&] {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("(no mount namespace)");
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("(no private mounts)");
            return probe();
        },
        false);
}

TEST_F(FileIOTest, ABindMountedFileIsSavedInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const std::string source = Put("source.bin", RandomBytes(4000, 1));
    const std::string mounted = Put("mounted.bin", "the file the mount hides");
    const std::string fresh = RandomBytes(6000, 2);
    const std::string result = WithOwnMounts([&] {
        if (::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("(no bind mount)");
        return FailureOf([&] { Save(mounted, fresh); }).text;
    });
    if (result.front() == '(' && result != "(nothing thrown)") GTEST_SKIP() << "this machine gives " << result;
    EXPECT_EQ(result, "(nothing thrown)");
    EXPECT_EQ(Contents(source), fresh);
    EXPECT_EQ(Contents(mounted), "the file the mount hides");
    EXPECT_EQ(Names(), (std::vector<std::string>{"mounted.bin", "source.bin"}));
}

// A real full disk: a 64 KiB file system, a 40 KB file, a 100 KB save.
TEST_F(FileIOTest, AFullDiskLeavesTheOldFileWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    std::filesystem::create_directory(Path("small"));
    const std::string old = RandomBytes(40000, 3);
    const std::string result = WithOwnMounts([&] {
        if (::mount("none", Path("small").c_str(), "tmpfs", 0, "size=64k") != 0) return std::string("(no tmpfs)");
        std::string seen;
        for (const bool linked : {false, true}) {  // replaced by a rename, then written in place
            const std::string path = Put("small/data.bin", old);
            if (linked) ::link(path.c_str(), Path("small/other.bin").c_str());
            seen += FailureOf([&] { Save(path, RandomBytes(100000, 4)); }).text;
            seen += Contents(path) == old ? " whole, " : " changed, ";
            for (const std::string& name : Names("small")) seen += name + " ";
            seen += "| ";
        }
        return seen;
    });
    if (result.front() == '(') GTEST_SKIP() << "this machine gives " << result;
    EXPECT_EQ(result, "Disk full whole, data.bin | Disk full whole, data.bin other.bin | ");
}

// With a file-size limit (ulimit -f 16), the save fails before writing,
// whether it would rename, write in place or make a new file.
TEST_F(FileIOTest, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn) {
    const std::string old = RandomBytes(65536, 5);
    Put("data.bin", old);
    Put("linked.bin", old);
    ::link(Path("linked.bin").c_str(), Path("other.bin").c_str());
    const std::string result = InChild(
        [&] {
            IgnoreWriteSignals();
            const struct rlimit limit = {16384, 16384};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("(no limit)");
            std::string seen;
            for (const char* name : {"data.bin", "linked.bin", "new.bin"})
                seen += FailureOf([&] { Save(Path(name), RandomBytes(65536, 6)); }).text + ", ";
            Save(Path("small.bin"), "fits");  // and the next save goes through
            return seen;
        },
        false);
    EXPECT_EQ(result, "Disk full, Disk full, Disk full, ");
    EXPECT_EQ(Contents(Path("data.bin")), old);
    EXPECT_EQ(Contents(Path("linked.bin")), old);
    EXPECT_EQ(Contents(Path("small.bin")), "fits");
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "linked.bin", "other.bin", "small.bin"}));
}

// Reads count bytes from a pipe opened without blocking, waiting for a writer
// (a read before any writer came would see the end at once).
std::size_t TakeFromPipe(int fd, std::size_t count) {
    char bytes[256];
    std::size_t got = 0;
    while (got < count) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) break;
        const ssize_t n = ::read(fd, bytes, std::min(sizeof bytes, count - got));
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        if (n > 0) got += std::size_t(n);
    }
    return got;
}

// The reader of a pipe takes 100 bytes and goes: the write of the rest fails
// instead of killing the program.
TEST_F(FileIOTest, APipeWhoseReaderGoesAwayGivesAnError) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string result = InChild(
        [&] {
            IgnoreWriteSignals();
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            if (reader < 0) return std::string("(no reader)");
            std::thread head([reader] {
                TakeFromPipe(reader, 100);
                ::close(reader);
            });
            const std::string text = FailureOf([&] { Save(fifo, RandomBytes(1 << 20, 7)); }).text;
            head.join();
            return text;
        },
        false);
    EXPECT_EQ(result, "I/O error 32");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
