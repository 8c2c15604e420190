// Saving under hostile conditions, in the built program: a file-size limit,
// a pipe whose reader leaves, a link planted by another user, another user
// saving files they may write but not replace, a bind-mounted file, and a
// file that keeps turning into a pipe under the open dialog (kills and
// swapped files are in SaveCrashTest.cpp). After each
// failure the target is byte for byte as it was, no temporary file is left,
// the error box names the cause and the program goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SaveSteps.h"

namespace fs = std::filesystem;

// ulimit -f 16 in the launching shell: a save of 64 KiB cannot fit.
TEST(RealWindow, AFileSizeLimitGivesDiskFullAndLosesNothing) {
    Cromlet app(Launch{{Tool("prlimit"), "--fsize=16384", "--"}});
    const auto original = Rom(65536);
    const std::string path = app.WriteFile("rom.bin", original);
    LoadAndEdit(app, path);

    app.Press(ui::btnSave);
    EXPECT_TRUE(ErrorBoxShows(app, "Disk full.")) << "Save Changes";
    app.Press(ui::btnSaveAs);
    app.ChooseFile("^Save As$", app.Path("copy.bin"));
    EXPECT_TRUE(ErrorBoxShows(app, "Disk full.")) << "Save File As...";

    EXPECT_EQ(XSession::ReadFile(path), original);
    EXPECT_EQ(Entries(app.Dir()), With({"rom.bin"}));
    ExpectStillAnswering(app, "small.bin");
}

// mkfifo p; head -c 100 p &; then "Save File As..." p with a 1 MiB file.
TEST(RealWindow, APipeWhoseReaderLeavesGivesAnErrorAndTheProgramGoesOn) {
    Cromlet app;
    const std::string path = app.WriteFile("rom.bin", Rom(1 << 20));
    const std::string pipe = app.Path("p");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<std::size_t> taken{0};
    std::thread head([&] {
        // As head -c 100 does: wait for the writer, take 100 bytes, go.
        char bytes[100];
        while (taken < sizeof bytes) {
            pollfd ready{reader, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) break;
            const ssize_t n = ::read(reader, bytes, sizeof bytes - taken);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
            if (n > 0) taken += std::size_t(n);
        }
        ::close(reader);
    });
    // Should the test fail before the program writes, the reader is fed so that it ends.
    struct Feed {
        std::thread& reader;
        const std::string& pipe;
        ~Feed() {
            if (!reader.joinable()) return;
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            const std::string bytes(100, 'x');
            if (writer >= 0 && ::write(writer, bytes.data(), bytes.size()) > 0) ::close(writer);
            reader.join();
        }
    } feed{head, pipe};
    LoadAndEdit(app, path);
    SaveAsOverExisting(app, pipe);
    EXPECT_TRUE(ErrorBoxShows(app, "I/O error 32."));
    head.join();
    EXPECT_EQ(taken, 100u);
    EXPECT_TRUE(fs::is_fifo(pipe));
    ExpectStillAnswering(app, "small.bin");
}

// In a sticky folder open to all, another user plants a link named like the
// file to save, pointing at a file only the saver may write.
TEST(RealWindow, ALinkPlantedByAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
    Cromlet app;
    fs::create_directory(app.Path("shared"));
    ::chmod(app.Path("shared").c_str(), 01777);
    const auto secret = Rom(512);
    const std::string target = app.WriteFile("target.bin", secret);
    const std::string planted = app.Path("shared/out.bin");
    fs::create_symlink(target, planted);
    ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
    const std::string mine = app.Path("shared/mine.bin");
    fs::create_symlink(target, mine);

    const std::string path = app.WriteFile("rom.bin", Rom(4096));
    const auto edited = LoadAndEdit(app, path);
    SaveAsOverExisting(app, planted);
    EXPECT_TRUE(ErrorBoxShows(app, "File access denied."));
    EXPECT_EQ(XSession::ReadFile(target), secret);
    EXPECT_EQ(Entries(app.Path("shared")), (std::vector<std::string>{"mine.bin", "out.bin"}));

    // One's own link in the same folder works: the link stays, the file gets the bytes.
    SaveAsOverExisting(app, mine);
    app.WaitForFile(target, edited);
    EXPECT_TRUE(fs::is_symlink(mine));
    EXPECT_EQ(Entries(app.Path("shared")), (std::vector<std::string>{"mine.bin", "out.bin"}));
}

// Run as user 65534: their file in a folder they may not write, and a file of
// root's that their group may write. A rename could not keep either: the
// first could not be saved at all, the second would become theirs.
TEST(RealWindow, AnotherUserSavesFilesTheyMayWriteButNotReplace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    Cromlet app(Launch{{Tool("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups", "--"}, kNobody});
    fs::create_directory(app.Path("closed"));
    fs::create_directory(app.Path("team"));
    ::chmod(app.Path("team").c_str(), 0777);
    const std::string theirs = app.WriteFile("closed/theirs.bin", Rom(2048));
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
    ::chmod(app.Path("closed").c_str(), 0555);
    const std::string shared = app.WriteFile("team/shared.bin", Rom(2048));
    ASSERT_EQ(::chown(shared.c_str(), 0, kNobody), 0);
    ::chmod(shared.c_str(), 0664);

    for (const std::string& path : {theirs, shared}) {
        SCOPED_TRACE(path);
        const struct stat before = StatOf(path);
        const auto edited = LoadAndEdit(app, path);
        app.Press(ui::btnSave);
        app.WaitForFile(path, edited);
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(app.VisibleWindows("^cromlet$").empty()) << "an error box";
    }
    EXPECT_EQ(Entries(app.Path("closed")), std::vector<std::string>{"theirs.bin"});
    EXPECT_EQ(Entries(app.Path("team")), std::vector<std::string>{"shared.bin"});
    // Their file's folder took no backup: it went to their state folder, and went again.
    EXPECT_EQ(Entries(app.Path("home/.local/state/cromlet/backups")), std::vector<std::string>{});
}

// A file mounted on its own, as containers do: no rename can replace it.
TEST(RealWindow, ABindMountedFileIsSaved) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const std::vector<std::string> mounts = {Tool("unshare"),
                                             "-m",
                                             "--propagation",
                                             "private",
                                             "/bin/sh",
                                             "-c",
                                             "mount --bind \"$1\" \"$2\" && exec \"$3\"",
                                             "sh"};
    TempDir probe("cromlet-mount-probe");
    const std::string a = probe.path + "/a", b = probe.path + "/b";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    std::vector<std::string> trial = mounts;
    trial.insert(trial.end(), {a, b, "/bin/true"});
    if (RunTool(trial, EnvironmentWith({})).status != 0)
        GTEST_SKIP() << "this machine allows no bind mount in a mount namespace of its own";

    // The mount is made where the program starts, before the session's folder exists: a second folder.
    TempDir files("cromlet-mounted");
    ::chmod(files.path.c_str(), 0755);
    const std::string source = files.path + "/source.bin", mounted = files.path + "/mounted.bin";
    const auto original = Rom(4096);
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(original.data()), 4096);
    std::ofstream(mounted) << "hidden by the mount";
    std::vector<std::string> prefix = mounts;
    prefix.insert(prefix.end(), {source, mounted});
    Cromlet app(Launch{prefix});

    const auto edited = LoadAndEdit(app, mounted, original);  // the program sees the source's bytes there
    app.Press(ui::btnSave);
    app.WaitForFile(source, edited);
    EXPECT_TRUE(app.VisibleWindows("^cromlet$").empty()) << "an error box";
    EXPECT_EQ(Entries(files.path), (std::vector<std::string>{"mounted.bin", "source.bin"}));
}

// A file in the shown folder keeps turning into a pipe and back. Guessing
// its type by reading it would block the dialog for good; loading it must
// never wait on the pipe either.
TEST(RealWindow, AFileTurningIntoAPipeNeverHangsTheOpenDialogOrTheLoad) {
    Cromlet app;
    const std::string name = app.Path("flip.bin"), other = app.Path(".flip-other");
    app.WriteFile("flip.bin", Rom(256));
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    std::atomic<long> flips{0};
    std::thread flipper([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) break;
            ++flips;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto stopFlipping = [&] {
        stop = true;
        flipper.join();
    };
    try {
        const std::string good = app.WriteFile("good.bin", Rom(128));
        app.Press(ui::btnLoad);
        const std::string dialog = app.WaitForDialog("^Open$");
        const long seen = flips;
        app.WaitFor("the file to flip while the dialog lists it", [&] { return flips > seen + 500; });
        app.Keys({"ctrl+a"});
        app.Type(good);
        app.Keys({"Return"});
        app.WaitForWindowGone(dialog);
        app.WaitForTitle("Cromlet 2.2 - " + good);

        // Loading the flipping file: read whole, refused, or not there: never a wait.
        app.Press(ui::btnLoad);
        app.ChooseFile("^Open$", name);
        app.WaitFor("the load to end", [&] {
            return app.Title() == "Cromlet 2.2 - " + name || !app.VisibleWindows("^cromlet$").empty() ||
                   app.Title() == "Cromlet 2.2 - " + good;
        });
        stopFlipping();
        if (!app.VisibleWindows("^cromlet$").empty()) {
            EXPECT_TRUE(ErrorBoxShows(app, "Not a regular file.")) << "the only box a load may show here";
        }
    } catch (...) {
        stopFlipping();
        throw;
    }
    ExpectStillAnswering(app, "small.bin");
}
