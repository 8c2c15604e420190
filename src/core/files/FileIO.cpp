// Whole-file reads, the error texts and the calls reading and writing share.
// Plain POSIX: the error texts are chosen by the system's error number,
// which Qt's file classes drop, and this module stays free of Qt.
#include "core/files/FileIO.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "core/files/FileCalls.h"

namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

using namespace iocode;

constexpr off_t kSizeLimit = off_t(1) << 31;  // lengths are 32-bit signed

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The buffer for a load: sized once, not cleared, since the read fills it.
ByteArray NewBuffer(std::size_t size) {
    try {
        ByteArray data;
        data.resize(size);
        return data;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const std::length_error&) {
        throw EOutOfMemory();
    }
}

// One read() may deliver less than asked (the kernel stops near 2 GiB, a
// signal may cut it short); only the end of the file is a failure.
void ReadAll(int fd, std::uint8_t* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t got = FileHooks.read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fileio::Fail(errno, path);
        if (got == 0) throw EInOutError("Read beyond end of file", kReadBeyondEnd);
        data += got;
        size -= std::size_t(got);
    }
}

}  // namespace

namespace fileio {

int FileHandle::Close() { return ::close(release()); }

void FileHandle::Reset() {
    if (fd_ >= 0) ::close(release());
}

void Fail(int error, const std::string& path) { throw InOutError(error, path); }

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = FileHooks.open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A partial write is followed by another, which reports the cause.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t put = FileHooks.write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) Fail(put == 0 ? ENOSPC : errno, path);
        data += put;
        size -= std::size_t(put);
    }
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);  // npos + 1 is 0
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void SyncFolder(const std::string& folder) {
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace fileio

FileIOHooks RealFileIOHooks() {
    return {RealOpen, ::read, ::write, ::fsync, ::rename, ::linkat, ::fallocate, ::fchown, ::fsetxattr};
}

FileIOHooks FileHooks = RealFileIOHooks();

EInOutError InOutError(int error, const std::string& path) {
    const auto named = [error](const char* text, int code) { return EInOutError(text, code, error); };
    switch (error) {
    case ENOENT:
        if (!path.empty() && IsFolder(fileio::FolderOf(path))) return named("File not found", kFileNotFound);
        return named("Invalid filename", kInvalidFilename);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:  // a name the file system rejects
    case EILSEQ:  // a name not in the file system's encoding
        return named("Invalid filename", kInvalidFilename);
    case EMFILE:
    case ENFILE: return named("Too many open files", kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return named("File access denied", kAccessDenied);
    // A running program (written in place) or a device in use: the rights
    // are there, the file is taken for now.
    case ETXTBSY:
    case EBUSY: return named("File busy", kFileBusy);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file-size limit (ulimit -f): to the user, no more room
        return named("Disk full", kDiskFull);
    default: return {"I/O error " + std::to_string(error), error, error};
    }
}

void IgnoreWriteSignals() {
    // SIGXFSZ: a write past the file-size limit (then EFBIG). SIGPIPE: a
    // write into a pipe whose reader has gone (then EPIPE). SIGTTOU: a
    // write to the terminal from the background, which would stop us.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGXFSZ, SIGPIPE, SIGTTOU}) ::sigaction(signal, &ignore, nullptr);
}

bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower) {
    const bool shared = (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || linkOwner == follower || linkOwner == folderOwner;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What the path names is first only looked at (O_PATH opens no device and
// waits for no pipe); it is read only when it is a regular file, through the
// same descriptor's node, so no swap between the look and the read counts.
ByteArray ReadWholeFile(const std::string& path) {
    fileio::FileHandle node(fileio::OpenRetrying(path, O_PATH | O_CLOEXEC));
    if (node.get() < 0) fileio::Fail(errno, path);
    struct stat info;
    if (::fstat(node.get(), &info) != 0) fileio::Fail(errno, path);
    if (S_ISDIR(info.st_mode)) fileio::Fail(EISDIR, path);
    if (!S_ISREG(info.st_mode)) throw EInOutError("Not a regular file", kNotRegularFile);
    if (info.st_size >= kSizeLimit) throw ERangeError();
    // Read-only and unlocked: other programs may go on using the file.
    fileio::FileHandle file(
        fileio::OpenRetrying(fileio::DescriptorPath(node.get()), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) fileio::Fail(errno, path);
    ByteArray data = NewBuffer(std::size_t(info.st_size));
    ReadAll(file.get(), data.data(), data.size(), path);
    return data;
}
