// Loading whole files, the error table, and the size limits.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileIOFixture.h"

namespace {

// Checks how whole files are loaded and saved, which paths count as existing files, and how errno
// values become error texts and codes. Real files and links give the ordinary cases; for the rest
// a test replaces open or read in a FileIOHooks table and lets ReadWholeFile run into the
// replacement. The replacements are lambdas that capture nothing, so those that need state share
// gVictim and gCalls with the test, which must set them before the load. The size tests stretch
// empty files with truncate, so a huge length costs almost no disk.
std::string gVictim;  // the file an injected call acts on
// An injected read that picks its behaviour by call number counts here, so the count must be back
// at 0 before each load.
int gCalls = 0;

TEST_F(FileIOTest, ErrorNumbersMapToTheirTextsAndCodes) {
    struct Case {
        int error;
        // The path takes part because ENOENT alone cannot tell a missing file from a missing
        // folder: gone.bin gives code 2 in a folder that exists and code 3 under nowhere/.
        std::string path;
        Failure expected;
    };
    // An errno with no text of its own becomes "I/O error N" and keeps its number as the code, as
    // EXDEV does with 18.
    const std::vector<Case> cases = {
        {ENOENT, Path("gone.bin"), {"File not found", 2}},
        {ENOENT, "gone-from-working-folder.bin", {"File not found", 2}},
        {ENOENT, Path("nowhere/gone.bin"), {"Invalid filename", 3}},
        {ENOENT, "", {"Invalid filename", 3}},
        {ENOTDIR, Path("gone.bin"), {"Invalid filename", 3}},
        {ENAMETOOLONG, Path("gone.bin"), {"Invalid filename", 3}},
        {ELOOP, Path("gone.bin"), {"Invalid filename", 3}},
        {EINVAL, Path("gone.bin"), {"Invalid filename", 3}},
        {EILSEQ, Path("gone.bin"), {"Invalid filename", 3}},
        {EMFILE, Path("gone.bin"), {"Too many open files", 4}},
        {ENFILE, Path("gone.bin"), {"Too many open files", 4}},
        {EACCES, Path("gone.bin"), {"File access denied", 5}},
        {EPERM, Path("gone.bin"), {"File access denied", 5}},
        {EROFS, Path("gone.bin"), {"File access denied", 5}},
        {EISDIR, Path("gone.bin"), {"File access denied", 5}},
        {ENOSPC, Path("gone.bin"), {"Disk full", 101}},
        {EDQUOT, Path("gone.bin"), {"Disk full", 101}},
        {EIO, Path("gone.bin"), {"I/O error 5", EIO}},
        {ETXTBSY, Path("gone.bin"), {"File busy", 150}},  // a running program
        {EBUSY, Path("gone.bin"), {"File busy", 150}},
        {EXDEV, Path("gone.bin"), {"I/O error 18", EXDEV}},
        {EFBIG, Path("gone.bin"), {"Disk full", 101}},  // the file-size limit
        {EPIPE, Path("gone.bin"), {"I/O error 32", EPIPE}},
    };
    for (const Case& c : cases) {
        // The error is built straight from a number, so a full disk or a running program need not
        // be staged.
        const EInOutError error = InOutError(c.error, c.path);
        EXPECT_EQ((Failure{error.what(), error.ErrorCode}), c.expected) << "errno " << c.error << " " << c.path;
        EXPECT_EQ(error.SystemError, c.error) << "the cause stays known whatever the text";
    }
}

TEST_F(FileIOTest, OnlyFilesExist) {
    Put("data.bin", "x");
    std::filesystem::create_directory(Path("folder"));
    // A relative link target is resolved from the link's own folder, so this reaches the data.bin
    // beside it.
    std::filesystem::create_symlink("data.bin", Path("to-file"));
    std::filesystem::create_symlink("folder", Path("to-folder"));
    // The link itself exists but its target does not; the expected false shows that the target
    // decides.
    std::filesystem::create_symlink("gone.bin", Path("dangling"));
    const std::vector<std::pair<std::string, bool>> cases = {
        {Path("data.bin"), true},  {Path("to-file"), true},   {Path("folder"), false},     {Path("to-folder"), false},
        {Path("dangling"), false}, {Path("gone.bin"), false}, {Path("data.bin/x"), false}, {"", false},
    };
    for (const auto& [path, exists] : cases) EXPECT_EQ(FileExists(path), exists) << path;
}

TEST_F(FileIOTest, SavedBytesLoadBackExactly) {
    // The explicit length 4 keeps the zero bytes; without it the literal would end at its first
    // NUL and give an empty string.
    for (const std::string& bytes : {std::string(), std::string("\x12"), std::string("\x12\x34\x56", 3),
                                     std::string("\0\0\xff\0", 4), RandomBytes(1 << 20, 7)}) {
        Save(Path("data.bin"), bytes);
        EXPECT_EQ(Contents(Path("data.bin")), bytes) << bytes.size() << " bytes";
        EXPECT_EQ(Text(ReadWholeFile(Path("data.bin"))), bytes) << bytes.size() << " bytes";
    }
    // A shorter save over a longer file leaves nothing of the old tail.
    Save(Path("data.bin"), RandomBytes(5000, 1));
    Save(Path("data.bin"), "abc");
    EXPECT_EQ(Contents(Path("data.bin")), "abc");
    // After seven saves to one name the folder holds that name alone, so a save may leave no
    // temporary or backup file behind.
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

TEST_F(FileIOTest, LoadFailuresGiveTheirErrorTexts) {
    Put("data.bin", "abcd");
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink("loop", Path("loop"));
    // These errors come from the system itself: a name of 300 characters is over the usual limit
    // of 255, and the link named loop points at itself, which ends in ELOOP.
    const std::vector<std::pair<std::string, Failure>> cases = {
        {Path("gone.bin"), {"File not found", 2}},         {Path("nowhere/gone.bin"), {"Invalid filename", 3}},
        {Path("data.bin/x.bin"), {"Invalid filename", 3}}, {Path(std::string(300, 'n')), {"Invalid filename", 3}},
        {Path("loop"), {"Invalid filename", 3}},           {Path("folder"), {"File access denied", 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf([&] { ReadWholeFile(c.first); }), c.second) << c.first;
}

// The system calls misbehave one way each; every failure must close the file.
TEST_F(FileIOTest, InjectedLoadFailuresGiveTheirErrorTexts) {
    struct Case {
        const char* what;
        FileIOHooks hooks;
        Failure expected;
    };
    // Each faulty table starts as a copy of the real one, so just the one replaced call
    // misbehaves.
    FileIOHooks vanishes = RealFileIOHooks();
    vanishes.open = [](const char* path, int flags, mode_t mode) {
        ::unlink(path);  // gone between the existence test and the opening
        return ::open(path, flags, mode);
    };
    FileIOHooks tooMany = RealFileIOHooks();
    // The comma sets errno first and then yields -1, the way a failing system call reports itself.
    tooMany.open = [](const char*, int, mode_t) { return errno = EMFILE, -1; };
    FileIOHooks denied = RealFileIOHooks();
    denied.open = [](const char*, int, mode_t) { return errno = EACCES, -1; };
    FileIOHooks endsEarly = RealFileIOHooks();
    // The first read delivers half of what was asked and the next reports the end of the file. If
    // the load asks for all 1000 bytes, it gets 500 and then 0, and must not return the
    // half-filled buffer.
    endsEarly.read = [](int fd, void* buffer, size_t count) -> ssize_t {
        return ++gCalls == 1 ? ::read(fd, buffer, count / 2) : 0;
    };
    FileIOHooks shrinks = RealFileIOHooks();
    shrinks.read = [](int fd, void* buffer, size_t count) {
        // Cutting on the first call puts the change after the file was opened. Should the cut
        // itself fail, -1 leads to an error other than the expected one, so the case cannot pass
        // by accident.
        if (++gCalls == 1 && ::truncate(gVictim.c_str(), 10) != 0) return ssize_t(-1);
        return ::read(fd, buffer, count);  // another program cut the file after its size was taken
    };
    FileIOHooks broken = RealFileIOHooks();
    broken.read = [](int, void*, size_t) -> ssize_t { return errno = EIO, -1; };
    const std::vector<Case> cases = {
        {"vanishes", vanishes, {"File not found", 2}},
        {"too many open", tooMany, {"Too many open files", 4}},
        {"denied", denied, {"File access denied", 5}},
        {"ends early", endsEarly, {"Read beyond end of file", 100}},
        {"shrinks", shrinks, {"Read beyond end of file", 100}},
        {"broken", broken, {"I/O error 5", EIO}},
    };
    for (const Case& c : cases) {
        // The file is written anew for each case, because one case deletes it and another cuts it
        // to 10 bytes.
        gVictim = Put("data.bin", RandomBytes(1000, 3));
        gCalls = 0;
        {
            // The inner braces end the life of this guard before the descriptors are counted
            // below.
            ScopedFileHooks faulty(c.hooks);
            EXPECT_EQ(FailureOf([] { ReadWholeFile(gVictim); }), c.expected) << c.what;
        }
        // A load that threw without closing its file would leave the count one higher than
        // descriptors_.
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << c.what;
    }
}

TEST_F(FileIOTest, LoadReadsOnThroughShortAndInterruptedReads) {
    // 1001 is 143 times 7, so the load needs 143 successful reads, each one after an interrupted
    // call.
    const std::string bytes = RandomBytes(1001, 5);
    Put("data.bin", bytes);
    gCalls = 0;
    FileHooks.read = [](int fd, void* buffer, size_t count) -> ssize_t {
        // An interrupted read has moved no bytes, so the load must repeat it at the same position
        // rather than fail or skip ahead.
        if (++gCalls % 2 == 1) return errno = EINTR, -1;
        return ::read(fd, buffer, std::min<size_t>(count, 7));
    };
    EXPECT_EQ(Text(ReadWholeFile(Path("data.bin"))), bytes);
}

// A sparse file takes no disk: the size alone must refuse it, before any
// buffer is made.
TEST_F(FileIOTest, FilesOf2GiBOrMoreAreRefused) {
    // The cast comes before the shift because 1 << 31 does not fit a 32-bit int. The first size,
    // 2147483648, is the smallest one refused.
    for (const off_t size : {off_t(1) << 31, (off_t(1) << 31) + 1, off_t(1) << 40}) {
        const std::string path = Put("huge.bin", "");
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
        struct stat info {};
        ::stat(path.c_str(), &info);
        // st_blocks counts units of 512 bytes whatever the file system's block size, so this
        // allows less than 1 MiB on disk.
        ASSERT_LT(info.st_blocks * 512, 1 << 20) << "the file should be sparse";
        EXPECT_EQ(FailureOf([&] { ReadWholeFile(path); }), (Failure{"Range check error", -1})) << size;
    }
}

long PeakResidentKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this high-water mark in KiB. It never falls, so it still shows a buffer that has
    // already been freed.
    return usage.ru_maxrss;
}

// Just under the limit a buffer is made, and never cleared: the injected
// read claims to fill it without touching it, so the peak memory stays put
// unless the load zero-fills or copies the 2 GiB.
TEST_F(FileIOTest, FileJustUnder2GiBLoadsWithoutTouchingItsBuffer) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer writes shadow memory for the buffer";
    // 2147483647 bytes, the largest size a signed 32-bit integer can hold.
    const off_t size = (off_t(1) << 31) - 1;
    const std::string path = Put("large.bin", "");
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    // Each call claims at most 1 GiB, so the load needs two: 1073741824 bytes and then the
    // remaining 1073741823.
    FileHooks.read = [](int, void*, size_t count) { return ssize_t(std::min<size_t>(count, size_t(1) << 30)); };
    const long peakBefore = PeakResidentKiB();
    try {
        const ByteArray data = ReadWholeFile(path);
        EXPECT_EQ(data.size(), size_t(size));
    } catch (const EOutOfMemory&) {
        GTEST_SKIP() << "this machine will not give 2 GiB of address space";
    }
    // The slack of 64 MiB covers ordinary allocations and is far below the 2 GiB that writing the
    // buffer would add.
    EXPECT_LT(PeakResidentKiB() - peakBefore, 64 * 1024) << "the buffer was written to";
}

TEST_F(FileIOTest, BufferTooLargeForMemoryGivesOutOfMemory) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer does not survive an address-space limit";
    const std::string path = Put("big.bin", "");
    // 1 GiB is below the 2 GiB limit, so the size is accepted and the allocation is what fails.
    ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 30), 0);
    // The cap is set in a child because it covers the whole process and would starve the tests
    // that follow.
    const std::string text = InChild(
        [&] {
            // Leave the process 64 MiB more address space than it has now.
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            // The first field of statm is the total size in pages. With 10000 pages of 4096 bytes
            // the cap is 40960000 + 67108864 = 108068864 bytes, far too little for the 1 GiB
            // buffer.
            const rlim_t limit = pages * ::sysconf(_SC_PAGESIZE) + (64 << 20);
            const struct rlimit cap = {limit, limit};
            // This text differs from the expected one, so a cap that could not be set fails the
            // test instead of passing unnoticed.
            if (::setrlimit(RLIMIT_AS, &cap) != 0) return std::string("(no limit)");
            return FailureOf([&] { ReadWholeFile(path); }).text;
        },
        false);
    EXPECT_EQ(text, "Out of memory");
}

}  // namespace
