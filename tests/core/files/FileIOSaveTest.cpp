// Saving whole files: a failed save keeps the old file whole and leaves no
// temporary file; links, permission bits and rights are honoured.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileIOFixture.h"

namespace {

int gCalls = 0;

TEST_F(FileIOTest, SaveFailuresGiveTheirErrorTexts) {
    Put("data.bin", "old");
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink("loop", Path("loop"));
    const std::vector<std::pair<std::string, Failure>> cases = {
        {Path("nowhere/new.bin"), {"Invalid filename", 3}},
        {Path("data.bin/new.bin"), {"Invalid filename", 3}},
        {Path(std::string(300, 'n')), {"Invalid filename", 3}},
        {Path("loop"), {"Invalid filename", 3}},
        {"", {"Invalid filename", 3}},
        {Path("folder"), {"File access denied", 5}},
        {Path("folder/"), {"File access denied", 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf([&] { Save(c.first, "new"); }), c.second) << c.first;
    EXPECT_EQ(Contents(Path("data.bin")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "folder", "loop"}));
    EXPECT_TRUE(Names("folder").empty());
}

// A device has no old content to keep, and a rename would replace the node:
// the bytes go to the device itself, so a full device reports a full disk.
// Root could replace /dev/full itself if that went wrong, so root makes its
// own node of the same device.
TEST_F(FileIOTest, SaveOntoAFullDeviceGivesDiskFull) {
    std::string full = "/dev/full";
    if (::geteuid() == 0) {
        full = Path("full");
        if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node";
    }
    if (!std::filesystem::is_character_file(full)) GTEST_SKIP() << "no " << full;
    EXPECT_EQ(FailureOf([&] { Save(full, "new"); }), (Failure{"Disk full", 101}));
    EXPECT_TRUE(std::filesystem::is_character_file(full));
}

TEST_F(FileIOTest, SaveOntoAPipeWritesIntoItAndNeverHangs) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader: the save fails at once instead of waiting for one.
    EXPECT_EQ(FailureOf([&] { Save(fifo, "new"); }), (Failure{"Pipe has no reader", iocode::kNoReader}));
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Save(fifo, "new");
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    ::close(reader);
    EXPECT_EQ(std::string(got), "new");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Where the file system has no unnamed files, a save writes a hidden
// temporary file instead: every save test of this kind runs both ways.
int (*gOpen)(const char*, int, mode_t) = nullptr;

int OpenWithoutUnnamedFiles(const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
    return gOpen(path, flags, mode);
}

struct SaveWay {
    const char* name;
    bool unnamed;
};
constexpr SaveWay kSaveWays[] = {{"unnamed new file", true}, {"hidden temporary file", false}};

// The hooks for one way of saving: the case's own, and for the hidden
// temporary file an open that refuses O_TMPFILE before the case's open.
FileIOHooks InWay(FileIOHooks hooks, const SaveWay& way) {
    if (!way.unnamed) {
        gOpen = hooks.open;
        hooks.open = OpenWithoutUnnamedFiles;
    }
    return hooks;
}

template <typename Change>
FileIOHooks With(Change change) {
    FileIOHooks hooks = RealFileIOHooks();
    change(hooks);
    return hooks;
}

// Each system call of the save fails in turn, over an existing file and for
// a new one: the old file stays whole with its rights, a new one does not
// appear, and no temporary file stays behind.
TEST_F(FileIOTest, FailedSaveKeepsTheOldFileWhole) {
    struct Case {
        const char* what;
        FileIOHooks hooks;
        Failure expected;
    };
    const std::vector<Case> cases = {
        {"write takes half, then nothing",
         With([](FileIOHooks& h) {
             h.write = [](int fd, const void* data, size_t count) {
                 return ++gCalls == 1 ? ::write(fd, data, count / 2) : 0;
             };
         }),
         {"Disk full", 101}},
        {"write fills the disk",
         With([](FileIOHooks& h) {
             h.write = [](int fd, const void* data, size_t count) {
                 return ++gCalls == 1 ? ::write(fd, data, std::min<size_t>(count, 100)) : (errno = ENOSPC, -1);
             };
         }),
         {"Disk full", 101}},
        {"write over quota",
         With([](FileIOHooks& h) { h.write = [](int, const void*, size_t) -> ssize_t { return errno = EDQUOT, -1; }; }),
         {"Disk full", 101}},
        {"write fails",
         With([](FileIOHooks& h) { h.write = [](int, const void*, size_t) -> ssize_t { return errno = EIO, -1; }; }),
         {"I/O error 5", EIO}},
        {"fsync fails",
         With([](FileIOHooks& h) { h.fsync = [](int) { return errno = EIO, -1; }; }),
         {"I/O error 5", EIO}},
        {"folder not writable",
         With([](FileIOHooks& h) { h.open = [](const char*, int, mode_t) { return errno = EACCES, -1; }; }),
         {"File access denied", 5}},
        {"too many open files",
         With([](FileIOHooks& h) { h.open = [](const char*, int, mode_t) { return errno = EMFILE, -1; }; }),
         {"Too many open files", 4}},
    };
    const std::string old = RandomBytes(3000, 9);
    const std::string fresh = RandomBytes(2000, 11);
    for (const SaveWay& way : kSaveWays)
        for (const Case& c : cases) {
            Put("data.bin", old);
            ::chmod(Path("data.bin").c_str(), 0640);
            {
                ScopedFileHooks faulty(InWay(c.hooks, way));
                gCalls = 0;
                EXPECT_EQ(FailureOf([&] { Save(Path("data.bin"), fresh); }), c.expected) << c.what << ", " << way.name;
                gCalls = 0;
                EXPECT_EQ(FailureOf([&] { Save(Path("new.bin"), fresh); }), c.expected)
                    << c.what << ", new file, " << way.name;
            }
            EXPECT_EQ(Contents(Path("data.bin")), old) << c.what;
            EXPECT_EQ(ModeOf(Path("data.bin")), 0640u) << c.what;
            EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"}) << c.what << ", " << way.name;
            EXPECT_EQ(OpenDescriptorCount(), descriptors_) << c.what;
        }
}

// The last step puts the complete file in place: an unnamed file is linked
// in (over an existing file through a hidden name and a rename), a hidden
// temporary file renamed. When that fails the old file stays whole.
TEST_F(FileIOTest, AFailedLinkOrRenameKeepsTheOldFileWhole) {
    struct Case {
        const char* what;
        FileIOHooks hooks;
        bool unnamed;
        Failure existing, fresh;  // for a save over data.bin, and one to a new name
    };
    const Failure none{"(nothing thrown)", -1};
    const auto renameFails =
        With([](FileIOHooks& h) { h.rename = [](const char*, const char*) { return errno = EACCES, -1; }; });
    const auto linkFails = With(
        [](FileIOHooks& h) { h.linkat = [](int, const char*, int, const char*, int) { return errno = EIO, -1; }; });
    const std::vector<Case> cases = {
        {"rename refused", renameFails, true, {"File access denied", 5}, none},   // a new name needs no rename
        {"rename refused", renameFails, false, {"File access denied", 5}, none},  // nor where names never clash
        {"link fails", linkFails, true, {"I/O error 5", EIO}, {"I/O error 5", EIO}},
        {"link fails", linkFails, false, none, none},  // no link is made
    };
    const std::string old = RandomBytes(3000, 9);
    const std::string fresh = RandomBytes(2000, 11);
    for (const Case& c : cases) {
        const SaveWay& way = kSaveWays[c.unnamed ? 0 : 1];
        Put("data.bin", old);
        std::filesystem::remove(Path("new.bin"));
        {
            ScopedFileHooks faulty(InWay(c.hooks, way));
            EXPECT_EQ(FailureOf([&] { Save(Path("data.bin"), fresh); }), c.existing) << c.what << ", " << way.name;
            EXPECT_EQ(FailureOf([&] { Save(Path("new.bin"), fresh); }), c.fresh) << c.what << ", new, " << way.name;
        }
        EXPECT_EQ(Contents(Path("data.bin")), c.existing == none ? fresh : old) << c.what << ", " << way.name;
        std::vector<std::string> names = {"data.bin"};
        if (c.fresh == none) names.push_back("new.bin");
        EXPECT_EQ(Names(), names) << c.what << ", " << way.name;
    }
}

TEST_F(FileIOTest, SaveWritesOnThroughShortAndInterruptedWrites) {
    const std::string bytes = RandomBytes(1001, 13);
    gCalls = 0;
    FileHooks.write = [](int fd, const void* data, size_t count) -> ssize_t {
        if (++gCalls % 2 == 1) return errno = EINTR, -1;
        return ::write(fd, data, std::min<size_t>(count, 5));
    };
    Save(Path("data.bin"), bytes);
    EXPECT_EQ(Contents(Path("data.bin")), bytes);
}

// Links keep pointing where they did; the file at the end of the chain gets
// the bytes. Relative link text counts from the link's folder, not from the
// working folder, and a dangling link names the file to create.
TEST_F(FileIOTest, SaveThroughLinksReplacesTheFileTheyName) {
    std::filesystem::create_directories(Path("links"));
    std::filesystem::create_directories(Path("data"));
    Put("data/file.bin", "old");
    std::filesystem::create_symlink("second", Path("links/first"));
    std::filesystem::create_symlink("../data/file.bin", Path("links/second"));
    std::filesystem::create_symlink("../data/new.bin", Path("links/dangling"));
    std::filesystem::create_symlink(Path("data/file.bin"), Path("links/absolute"));

    Save(Path("links/first"), "via chain");
    EXPECT_EQ(Contents(Path("data/file.bin")), "via chain");
    Save(Path("links/absolute"), "via absolute");
    EXPECT_EQ(Contents(Path("data/file.bin")), "via absolute");
    Save(Path("links/dangling"), "created");
    EXPECT_EQ(Contents(Path("data/new.bin")), "created");

    for (const auto& [link, text] :
         std::vector<std::pair<std::string, std::string>>{{"first", "second"},
                                                          {"second", "../data/file.bin"},
                                                          {"dangling", "../data/new.bin"},
                                                          {"absolute", Path("data/file.bin")}}) {
        EXPECT_TRUE(std::filesystem::is_symlink(Path("links/" + link))) << link;
        EXPECT_EQ(std::filesystem::read_symlink(Path("links/" + link)).string(), text) << link;
    }
    EXPECT_EQ(Names("data"), (std::vector<std::string>{"file.bin", "new.bin"}));
}

TEST_F(FileIOTest, SaveKeepsPermissionBitsAndOwner) {
    for (const mode_t mode : {0640u, 0755u, 0600u, 0604u}) {
        const std::string path = Put("data.bin", "old");
        ::chmod(path.c_str(), mode);
        Save(path, "new");
        EXPECT_EQ(ModeOf(path), mode);
    }
    // A new file gets what the user's umask leaves of 0666.
    for (const auto& [mask, mode] : std::vector<std::pair<mode_t, mode_t>>{{022, 0644}, {027, 0640}, {077, 0600}}) {
        std::filesystem::remove(Path("new.bin"));
        const mode_t previous = ::umask(mask);
        Save(Path("new.bin"), "new");
        ::umask(previous);
        EXPECT_EQ(ModeOf(Path("new.bin")), mode) << "umask " << mask;
    }
    if (::geteuid() == 0) {  // only root may keep someone else's file theirs
        const std::string path = Put("theirs.bin", "old");
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        Save(path, "new");
        struct stat info {};
        ::stat(path.c_str(), &info);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
}

// Run as an unprivileged user: a rename needs rights on the folder only, so
// a read-only file in a writable folder is the case to watch.
TEST_F(FileIOTest, MissingRightsGiveFileAccessDenied) {
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::create_directory(Path("open"));
    ::chmod(Path("open").c_str(), 0777);
    std::filesystem::create_directory(Path("closed"));
    ::chmod(Path("closed").c_str(), 0555);
    const std::string readOnly = Put("open/read-only.bin", "old");
    ::chmod(readOnly.c_str(), 0444);
    const std::string secret = Put("open/secret.bin", "old");
    ::chmod(secret.c_str(), 0000);

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"read-only file", [&] { Save(readOnly, "new"); }},
        {"new file in a closed folder", [&] { Save(Path("closed/new.bin"), "new"); }},
        {"unreadable file", [&] { ReadWholeFile(secret); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InChild([&] { return FailureOf(c.second).text; }, true), "File access denied") << c.first;
    EXPECT_EQ(Contents(readOnly), "old");
    EXPECT_EQ(Names("open"), (std::vector<std::string>{"read-only.bin", "secret.bin"}));
    EXPECT_TRUE(Names("closed").empty());
}

}  // namespace
