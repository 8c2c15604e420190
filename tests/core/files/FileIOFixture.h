#pragma once
// A scratch folder per test and the probes the file tests share.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/files/FileIO.h"

// The address sanitizer writes shadow memory for every allocation and does
// not survive an address-space limit: the memory tests skip under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// What an operation threw: its text and, for a file error, its code.
struct Failure {
    std::string text;
    int code = -1;
    bool operator==(const Failure&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Failure& f) {
        return out << '"' << f.text << "\" code " << f.code;
    }
};

inline Failure FailureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EInOutError& e) {
        return {e.what(), e.ErrorCode};
    } catch (const AppError& e) {
        return {e.what(), -1};
    }
    return {"(nothing thrown)", -1};
}

// Open descriptors of this process: a failed operation must not leak one.
inline int OpenDescriptorCount() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return int(std::distance(begin(entries), end(entries)));
}

// Runs probe in a child process and hands back the text it returned. With
// asNobody, a root process first drops to the unprivileged user 65534, since
// root passes every permission test; others run as themselves.
inline std::string InChild(const std::function<std::string()>& probe, bool asNobody) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result = "(could not drop privileges)";
        const bool dropped = !asNobody || ::geteuid() != 0 ||
                             (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
        if (dropped) result = probe();
        const ssize_t written = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string result;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) result.append(chunk, size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "(child failed)";
}

// What makes a file that file, beyond its bytes.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const Identity&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Identity& i) {
        return out << "inode " << i.inode << ", " << i.links << " links, owner " << i.owner << ":" << i.group
                   << ", mode " << std::oct << i.mode << std::dec;
    }
};

inline Identity IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, info.st_nlink, info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

// An extended attribute's value, or "(none)".
inline std::string AttributeOf(const std::string& path, const std::string& name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, size_t(size));
}

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cromlet-fileio-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Backups that find no room beside their file go here, not to the
        // home folder of whoever runs the tests.
        char state[] = "/tmp/cromlet-state-XXXXXX";
        ASSERT_NE(::mkdtemp(state), nullptr);
        state_ = state;
        if (const char* old = std::getenv("XDG_STATE_HOME")) oldState_ = old;
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        descriptors_ = OpenDescriptorCount();
    }
    void TearDown() override {
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << "a descriptor was left open";
        // Give back the rights a test took away, so the folder can go.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
            if (std::filesystem::is_directory(entry.symlink_status())) ::chmod(entry.path().c_str(), 0700);
        std::filesystem::remove_all(dir_);
        std::filesystem::remove_all(state_);
        if (oldState_) ::setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
        else ::unsetenv("XDG_STATE_HOME");
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Everything in a folder of the scratch area, sorted: a failed save must
    // leave no temporary file behind.
    std::vector<std::string> Names(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Text(const ByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

    static std::string RandomBytes(std::size_t size, unsigned seed) {
        std::string bytes(size, '\0');
        unsigned state = seed;
        for (char& b : bytes) b = char((state = state * 1103515245u + 12345u) >> 23);
        return bytes;
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    static void Save(const std::string& path, const std::string& bytes) {
        WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    // Every file in the fallback folder for backups, as paths below it.
    std::vector<std::string> Backups() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(state_))
            if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(state_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    std::string state_;
    std::optional<std::string> oldState_;
    int descriptors_ = 0;
    ScopedFileHooks hooks_;  // whatever a test swaps in goes when it ends
};
