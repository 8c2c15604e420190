// Saves cut off, and saves aimed at what is no longer a file, in the built
// program: SIGKILL in the middle of "Save Changes" of a 512 MiB file (in
// place, and by rename), the loaded file swapped for a block device, a pipe
// with no reader, a running program under a second name. After each the
// file is whole (or its backup is, where the README says), no temporary
// file is left, and an error box names the cause.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SaveSteps.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBig = std::size_t(512) << 20;

// Whether the file holds exactly these bytes; read a chunk at a time, as
// the files here are large.
bool Holds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> chunk(1 << 20);
    std::size_t at = 0;
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        const std::size_t got = std::size_t(in.gcount());
        if (at + got > bytes.size() || std::memcmp(chunk.data(), bytes.data() + at, got) != 0) return false;
        at += got;
    }
    return at == bytes.size();
}

void KillNow(Cromlet& app) {
    const int status = app.KillProgram(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it had ended already: " << status;
}

}  // namespace

// As found: SIGKILL 50 ms into "Save Changes" of a 512 MiB hard-linked file
// left it torn with nothing to recover from. Killed early (while it
// compares) and again the moment its backup appears (while it writes):
// either way the file holds the old or the new bytes, or the backup beside
// it holds every old byte.
TEST(RealWindow, AKillDuringAnInPlaceSaveLeavesTheFileWholeOrItsBackup) {
    const auto original = Rom(kBig);
    for (const bool atTheBackup : {false, true}) {
        SCOPED_TRACE(atTheBackup ? "killed when the backup appears" : "killed 50 ms in");
        Cromlet app;
        const std::string path = app.WriteFile("rom.bin", original);
        ASSERT_EQ(::link(path.c_str(), app.Path("other.bin").c_str()), 0);
        const auto edited = LoadAndEdit(app, path, original);
        const std::string backup = path + ".~1~";
        app.Press(ui::btnSave);
        if (atTheBackup) {
            for (int i = 0; i < 60000 && !fs::exists(backup) && app.VisibleWindows("^cromlet$").empty(); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        KillNow(app);

        const bool whole = Holds(path, original) || Holds(path, edited);
        if (fs::exists(backup)) {
            EXPECT_TRUE(Holds(backup, original)) << "a backup shows only when complete";
        } else {
            EXPECT_TRUE(whole) << "torn, and no backup to recover from";
        }
        std::vector<std::string> allowed = With({"other.bin", "rom.bin", "rom.bin.~1~"});
        for (const std::string& name : Entries(app.Dir()))
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << "left behind: " << name;
    }
}

// As found: SIGKILL 200 ms into "Save Changes" of a 512 MiB file left a
// hidden 512 MiB temporary file beside it for good. The new content is
// written unnamed now: the kill leaves the old file and nothing else.
TEST(RealWindow, AKillDuringASaveByRenameLeavesNoTemporaryFile) {
    const auto original = Rom(kBig);
    Cromlet app;
    const std::string path = app.WriteFile("rom.bin", original);
    const auto edited = LoadAndEdit(app, path, original);
    app.Press(ui::btnSave);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    KillNow(app);
    EXPECT_TRUE(Holds(path, original) || Holds(path, edited));
    EXPECT_EQ(Entries(app.Dir()), With({"rom.bin"}));
}

// As found, as root: load a file, replace it with a loop device, "Save
// Changes": the buffer went over the start of the disk image. Now "Save
// Changes" sees the file is not the kind it loaded, and no save writes a
// block device, whatever its name.
TEST(RealWindow, ALoadedFileSwappedForABlockDeviceIsNotWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
    Cromlet app;
    const auto image = Rom(1 << 20);
    const std::string imagePath = app.WriteFile("disk.img", image);
    const std::string losetup = Tool("losetup");
    const ToolResult attached = RunTool({losetup, "--find", "--show", imagePath}, EnvironmentWith({}));
    if (attached.status != 0) GTEST_SKIP() << "this machine gives no loop device";
    const std::string device = attached.out.substr(0, attached.out.find_last_not_of("\n") + 1);
    struct Detach {
        std::string losetup, device;
        ~Detach() { RunTool({losetup, "--detach", device}, EnvironmentWith({})); }
    } detach{losetup, device};

    const std::string path = app.WriteFile("rom.bin", Rom(4096));
    LoadAndEdit(app, path);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mknod(path.c_str(), S_IFBLK | 0600, StatOf(device).st_rdev), 0);

    app.Press(ui::btnSave);
    EXPECT_TRUE(ErrorBoxShows(app, "No longer a regular file.")) << "Save Changes";
    for (const std::string& target : {path, device}) {
        SaveAsOverExisting(app, target);
        EXPECT_TRUE(ErrorBoxShows(app, "Not a regular file.")) << "Save File As... " << target;
    }
    EXPECT_TRUE(Holds(device, image));
    EXPECT_TRUE(fs::is_block_file(path));
    EXPECT_EQ(Entries(app.Dir()), With({"disk.img", "rom.bin"}));
    ExpectStillAnswering(app, "small.bin");
}

// mkfifo p with no one reading it, then "Save File As..." p: said "I/O
// error 6."; now the box names the cause.
TEST(RealWindow, APipeWithNoReaderIsNamed) {
    Cromlet app;
    const std::string pipe = app.Path("p");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    LoadAndEdit(app, app.WriteFile("rom.bin", Rom(4096)));
    SaveAsOverExisting(app, pipe);
    EXPECT_TRUE(ErrorBoxShows(app, "Pipe has no reader."));
    EXPECT_TRUE(fs::is_fifo(pipe));
    ExpectStillAnswering(app, "small.bin");
}

// A running program with a second name: it must be written in place, and a
// running program cannot be written. Said "File access denied."; the user
// has the rights, the file is busy.
TEST(RealWindow, ARunningProgramUnderASecondNameIsBusy) {
    Cromlet app;
    const std::string program = app.Path("program"), other = app.Path("other-name");
    fs::copy_file("/bin/sleep", program);
    ASSERT_EQ(::link(program.c_str(), other.c_str()), 0);
    ProcessOptions options;
    options.args = {program, "600"};
    options.env = EnvironmentWith({});
    Process running(options);
    app.WaitFor("the program to run", [&] {
        const int fd = ::open(program.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        return fd < 0 && errno == ETXTBSY;
    });
    const auto before = XSession::ReadFile(other);
    app.LoadFile(other);
    app.Press(ui::btnSave);
    EXPECT_TRUE(ErrorBoxShows(app, "File busy."));
    EXPECT_EQ(XSession::ReadFile(other), before);
    EXPECT_EQ(Entries(app.Dir()), With({"other-name", "program"}));
    ExpectStillAnswering(app, "small.bin");
}
