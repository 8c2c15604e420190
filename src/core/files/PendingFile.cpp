// New files that get their name only when complete, and the one hidden
// temporary name a signal handler may have to remove.
#include "core/files/PendingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "core/files/FileIO.h"

namespace {

using namespace fileio;

// Saves run one at a time, so one slot: a fixed buffer and a flag, all a
// signal handler may read.
char gPendingPath[4096];
volatile std::sig_atomic_t gPending = 0;

void Register(const std::string& path) {
    gPending = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.size() >= sizeof gPendingPath) return;  // the README says what may then be left
    std::memcpy(gPendingPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gPending = 1;
}

void Unregister() {
    gPending = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

std::string HiddenName(const std::string& folder, const std::string& name) {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    // The name stays under the 255-byte limit however long the target's is.
    return folder + "/." + name.substr(0, 200) + "." + suffix;
}

// EISDIR: a kernel without O_TMPFILE sees only its O_DIRECTORY part.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int LinkDescriptor(int fd, const std::string& path) {
    return FileHooks.linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

void OnEndingSignal(int signal) {
    const int saved = errno;
    RemovePendingTempFile();
    // The handler was reset on entry and the signal is blocked until it
    // returns: then it ends the program as it would have without us.
    ::raise(signal);
    errno = saved;
}

}  // namespace

namespace fileio {

PendingFile::PendingFile(const std::string& folder, const std::string& name, mode_t mode)
    : folder_(folder), name_(name) {
    file_ = FileHandle(OpenRetrying(folder, O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, mode));
    if (file_.get() >= 0) return;
    error_ = errno;
    if (!NoUnnamedFiles(error_)) return;
    error_ = EEXIST;
    for (int attempt = 0; attempt < 100 && error_ == EEXIST; ++attempt) {
        temp_ = HiddenName(folder, name);
        file_ = FileHandle(OpenRetrying(temp_, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        error_ = file_.get() >= 0 ? 0 : errno;
    }
    if (error_ == 0) Register(temp_);
    else temp_.clear();
}

PendingFile::~PendingFile() {
    file_ = FileHandle();
    if (done_ || temp_.empty()) return;
    ::unlink(temp_.c_str());
    Unregister();
}

int PendingFile::Flush() { return FileHooks.fsync(fd()) == 0 ? 0 : errno; }

int PendingFile::LinkAs(const std::string& path) {
    if (temp_.empty()) {
        if (const int error = LinkDescriptor(fd(), path)) return error;
    } else {
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL) return errno;
            // A file system without the flag: look first, then rename.
            struct stat there;
            if (::lstat(path.c_str(), &there) == 0) return EEXIST;
            if (FileHooks.rename(temp_.c_str(), path.c_str()) != 0) return errno;
        }
        Unregister();
        temp_.clear();
    }
    done_ = true;
    return 0;
}

int PendingFile::MoveOver(const std::string& path) {
    if (temp_.empty()) {
        // A rename needs a name to start from: the file has a hidden one for
        // the moment between the link and the rename.
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            temp_ = HiddenName(folder_, name_);
            error = LinkDescriptor(fd(), temp_);
        }
        if (error != 0) {
            temp_.clear();
            return error;
        }
        Register(temp_);
    }
    if (FileHooks.rename(temp_.c_str(), path.c_str()) != 0) return errno;  // the hidden name goes with this
    Unregister();
    temp_.clear();
    done_ = true;
    return 0;
}

}  // namespace fileio

void RemovePendingTempFile() noexcept {
    if (!gPending) return;
    ::unlink(gPendingPath);
    gPending = 0;
}

void RemoveTempFileOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction handle {};
        handle.sa_handler = OnEndingSignal;
        sigemptyset(&handle.sa_mask);
        handle.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &handle, nullptr);
    }
}
