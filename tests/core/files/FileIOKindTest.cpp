// What kind of file a save finds at the name: a block device or a socket
// is never written; "Save Changes" writes only over a regular file, the
// kind every load reads; a running program is busy.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileIOFixture.h"

namespace {

// A block device with a number no driver has (240 is for local,
// experimental use): should a save ever write to it, it fails rather than
// reach a disk.
bool MakeBlockDevice(const std::string& path) { return ::mknod(path.c_str(), S_IFBLK | 0600, ::makedev(240, 0)) == 0; }

bool MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

void SaveLoaded(const std::string& path, const std::string& bytes) {
    WriteLoadedFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(FileIOTest, ABlockDeviceOrASocketIsNeverWritten) {
    const Failure refused{"Not a regular file", iocode::kNotRegularFile};
    if (MakeBlockDevice(Path("disk"))) {
        EXPECT_EQ(FailureOf([&] { Save(Path("disk"), "new"); }), refused);
        EXPECT_EQ(FailureOf([&] { Save(Path("disk"), ""); }), refused);
        EXPECT_TRUE(std::filesystem::is_block_file(Path("disk")));
    } else {
        ADD_FAILURE() << "no block device node could be made (needs root): not checked";
    }
    ASSERT_TRUE(MakeSocket(Path("socket")));
    EXPECT_EQ(FailureOf([&] { Save(Path("socket"), "new"); }), refused);
    EXPECT_TRUE(std::filesystem::is_socket(Path("socket")));
}

// The loaded file was replaced by something else before "Save Changes":
// nothing is written, and the message says why.
TEST_F(FileIOTest, SavingTheLoadedFileRefusesAnythingButARegularFile) {
    const Failure changed{"No longer a regular file", iocode::kNoLongerRegular};
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);  // a pipe that would take the bytes
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory(Path("folder"));
    ASSERT_TRUE(MakeSocket(Path("socket")));
    std::vector<std::string> others = {"pipe", "folder", "socket"};
    if (::geteuid() == 0) {
        ASSERT_TRUE(MakeBlockDevice(Path("disk")));
        ASSERT_EQ(::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        others.insert(others.end(), {"disk", "null"});
    }
    for (const std::string& name : others) {
        EXPECT_EQ(FailureOf([&] { SaveLoaded(Path(name), "new"); }), changed) << name;
        std::filesystem::create_symlink(name, Path("link-to-" + name));
        EXPECT_EQ(FailureOf([&] { SaveLoaded(Path("link-to-" + name), "new"); }), changed) << "a link to " << name;
    }
    char got[8];
    EXPECT_LE(::read(reader, got, sizeof got), 0) << "nothing went into the pipe";
    ::close(reader);

    // A regular file, directly or through a link, and a name with no file are saved.
    Put("data.bin", "old");
    std::filesystem::create_symlink("data.bin", Path("link.bin"));
    std::filesystem::create_symlink("created.bin", Path("dangling.bin"));
    for (const char* name : {"data.bin", "link.bin", "dangling.bin", "gone.bin"}) SaveLoaded(Path(name), name);
    EXPECT_EQ(Contents(Path("data.bin")), "link.bin");
    EXPECT_EQ(Contents(Path("created.bin")), "dangling.bin");
    EXPECT_EQ(Contents(Path("gone.bin")), "gone.bin");
}

// A program that is running cannot be written (ETXTBSY); with a second name
// it must be written in place, so the save says the file is busy, before a
// backup is made or a byte changes.
TEST_F(FileIOTest, ARunningProgramWithASecondNameIsBusy) {
    const std::string program = Path("program"), other = Path("other-name");
    std::filesystem::copy_file("/bin/sleep", program);
    ::chmod(program.c_str(), 0755);
    ASSERT_EQ(::link(program.c_str(), other.c_str()), 0);
    const std::string before = Contents(program);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.c_str(), "program", "30", nullptr);
        ::_exit(127);
    }
    // Once the program runs, its file can no longer be opened for writing.
    for (int i = 0; i < 2000; ++i) {
        const int fd = ::open(program.c_str(), O_WRONLY);
        if (fd < 0 && errno == ETXTBSY) break;
        if (fd >= 0) ::close(fd);
        ::usleep(1000);
    }
    const Failure busy = FailureOf([&] { Save(other, "new"); });
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (busy.text == "(nothing thrown)") GTEST_SKIP() << "this kernel lets a running program be written";
    EXPECT_EQ(busy, (Failure{"File busy", iocode::kFileBusy}));
    EXPECT_EQ(Contents(program), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"other-name", "program"}));
    EXPECT_EQ(Backups(), std::vector<std::string>{});
}

}  // namespace
