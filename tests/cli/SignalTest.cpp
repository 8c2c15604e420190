// A signal that ends cromlet-cli while it writes its output leaves the old
// file or the whole new one, and no temporary file beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "RunCli.h"

extern char** environ;

namespace {

TEST(Signals, AnEndingSignalDuringTheWriteLeavesNoTemporaryFile) {
    const std::string dir = ScratchFolder();
    const std::string in = dir + "/in.bin";
    // 64 MiB, so that the write takes long enough for a signal to land in it.
    std::vector<std::uint8_t> bytes(std::size_t(64) << 20);
    // The mask clears the spare bits and the high bytes stay zero, so every word is a valid
    // colour: i = $12 gives $0002.
    for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i + 1] = std::uint8_t(i & 0xEE);
    WriteFileBytes(in, bytes);
    const std::string out = dir + "/out.bin";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The delays aim at different stages of the run; whichever stage is hit, the checks below
        // must hold.
        for (const int afterMs : {5, 40, 150}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(afterMs) + " ms");
            // Without this, a file from an earlier round would be taken for output of the
            // interrupted run.
            std::filesystem::remove(out);
            const char* argv[] = {CROMLET_CLI_BINARY, "convert", in.c_str(), out.c_str(), nullptr};
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            kill(pid, signal);
            int status = 0;
            waitpid(pid, &status, 0);
            // Either it finished first, or the signal ended it.
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                // Converting without options must reproduce the input byte for byte.
                EXPECT_TRUE(ReadFileBytes(out) == bytes);
            } else {
                // The process has to die of the signal itself, not exit with a code of its own.
                EXPECT_EQ(WTERMSIG(status), signal);
                EXPECT_FALSE(std::filesystem::exists(out));
            }
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path() != in && entry.path() != out) left.push_back(entry.path().filename());
            EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
        }
    }
}

}  // namespace
