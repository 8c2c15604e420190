// A save ended by a signal in the middle of writing: an unnamed new file
// leaves nothing; a hidden temporary file, written where the file system
// has no unnamed files, is removed on SIGINT, SIGTERM and SIGHUP, and only
// SIGKILL (or a crash) can leave it, under a name the README describes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "FileIOFixture.h"

namespace {

int gSignal = 0;

int OpenWithoutUnnamedFiles(const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
    return ::open(path, flags, mode);
}

ssize_t SignalledWrite(int fd, const void* data, size_t count) {
    const ssize_t put = ::write(fd, data, std::min<size_t>(count, 100));
    ::raise(gSignal);
    return put;
}

// Runs the save in a child process that handles signals as the programs do
// and is sent `signal` in the middle of its first write; the wait status.
int SaveSignalled(const std::string& path, int signal, bool unnamed, bool ignoredAtStart = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (ignoredAtStart) ::signal(signal, SIG_IGN);
        RemoveTempFileOnSignals();
        gSignal = signal;
        if (!unnamed) FileHooks.open = OpenWithoutUnnamedFiles;
        FileHooks.write = SignalledWrite;
        const std::string bytes(5000, 'n');
        WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(FileIOTest, AnEndingSignalDuringASaveLeavesNoTemporaryFile) {
    for (const bool unnamed : {true, false})
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            for (const char* name : {"data.bin", "new.bin"}) {
                Put("data.bin", "old");
                const int status = SaveSignalled(Path(name), signal, unnamed);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                    << "ends as the signal would have: " << status;
                EXPECT_EQ(Contents(Path("data.bin")), "old");
                EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"})
                    << strsignal(signal) << ", " << name << (unnamed ? ", unnamed" : ", hidden temporary file");
            }
}

// SIGKILL runs no handler: an unnamed file still leaves nothing; a hidden
// temporary file stays, recognisable by its name.
TEST_F(FileIOTest, AKillLeavesAHiddenTemporaryFileOnlyWhereNoUnnamedFileCouldBeMade) {
    for (const bool unnamed : {true, false}) {
        Put("data.bin", "old");
        const int status = SaveSignalled(Path("data.bin"), SIGKILL, unnamed);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(Contents(Path("data.bin")), "old");
        const std::vector<std::string> names = Names();
        if (unnamed) {
            EXPECT_EQ(names, std::vector<std::string>{"data.bin"});
            continue;
        }
        ASSERT_EQ(names.size(), 2u);
        EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.data\.bin\.[a-z0-9]{6})"))) << names[0];
        EXPECT_EQ(Contents(Path(names[0])).size(), 100u) << "the part written before the kill";
        std::filesystem::remove(Path(names[0]));
    }
}

// A program started with a signal ignored (nohup, a background job) keeps
// ignoring it, and the save completes.
TEST_F(FileIOTest, ASignalIgnoredAtStartStaysIgnored) {
    Put("data.bin", "old");
    const int status = SaveSignalled(Path("data.bin"), SIGHUP, false, true);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(Path("data.bin")), std::string(5000, 'n'));
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

std::string gTempName;  // the hidden name the last save made

// Between saves nothing is pending: a call removes nothing, not even a
// file that has since taken the name a save used.
TEST_F(FileIOTest, BetweenSavesNoTemporaryFileIsPending) {
    ScopedFileHooks named;
    named->open = [](const char* path, int flags, mode_t mode) {
        if (flags & O_CREAT) gTempName = path;
        return OpenWithoutUnnamedFiles(path, flags, mode);
    };
    for (const char* name : {"data.bin", "data.bin", "new.bin"}) {  // created, replaced, created
        Save(Path(name), "saved");
        ASSERT_FALSE(gTempName.empty());
        Put(std::filesystem::path(gTempName).filename().string(), "someone else's");
        RemovePendingTempFile();
        EXPECT_EQ(Contents(gTempName), "someone else's") << name;
        std::filesystem::remove(gTempName);
    }
}

}  // namespace
