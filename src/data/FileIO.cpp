// Whole-file reads and writes on plain POSIX calls.
//
// A save writes a new file beside the target and renames it over the target
// in one step, so a save that fails part-way never costs the user the old
// file. Qt's QSaveFile would do the same, but it drops the system's error
// number, which the error texts below are chosen by, and this module stays
// free of Qt.
#include "data/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

// The classic codes of the tabled causes.
constexpr int kFileNotFound = 2;
constexpr int kInvalidFilename = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kReadBeyondEnd = 100;
constexpr int kDiskFull = 101;

constexpr off_t kSizeLimit = off_t(1) << 31;  // lengths are 32-bit signed

// Owns a descriptor and closes it on every path.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

[[noreturn]] void Fail(int error, const std::string& path) {
    throw InOutError(error, path);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);  // npos + 1 is 0
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = FileHooks.open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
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
        if (got < 0) Fail(errno, path);
        if (got == 0) throw EInOutError("Read beyond end of file", kReadBeyondEnd);
        data += got;
        size -= std::size_t(got);
    }
}

// A write() that takes nothing, without an error number, means the disk is
// full; a partial one is followed by another, which reports the cause.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t put = FileHooks.write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) Fail(put == 0 ? ENOSPC : errno, path);
        data += put;
        size -= std::size_t(put);
    }
}

// The file a save must replace: the end of a chain of symbolic links, so
// the links stay and the file they name gets the content. A dangling link
// names the file to create; relative link text counts from the link's folder.
std::string ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const std::string text = std::filesystem::read_symlink(path, error).string();
        if (error) Fail(error.value(), path);
        path = !text.empty() && text.front() == '/' ? text : FolderOf(path) + "/" + text;
    }
    Fail(ELOOP, path);
}

// A new file beside the target, removed again unless the save completes.
class TempFile {
public:
    TempFile(const std::string& target, mode_t mode) {
        // The name stays under the 255-byte limit however long the target's is.
        const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + ".";
        static std::mt19937 random{std::random_device{}()};
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string suffix(6, ' ');
            for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
            path_ = stem + suffix;
            fd_ = OpenRetrying(path_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0) return;
            if (errno != EEXIST) Fail(errno, target);
        }
        Fail(EEXIST, target);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // close() can be the first to report a failed write-back.
    int Close() { return ::close(std::exchange(fd_, -1)); }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// The new file takes the old one's owner (where the system lets us) and
// permission bits; owner first, as a change of owner clears set-id bits.
void TakeOwnerAndMode(int fd, const struct stat& old, const std::string& path) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Only root may give a file away; the file stays ours.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) Fail(errno, path);
}

// Makes the rename itself durable; a failure here loses nothing already saved.
void SyncFolder(const std::string& folder) {
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// A device or pipe has no old content to keep, and a rename would replace
// the node itself: write to it directly. Opening without blocking keeps a
// pipe with no reader from hanging the program.
void WriteInPlace(const std::string& target, const std::uint8_t* data, std::size_t size) {
    FileHandle file(OpenRetrying(target, O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.get() < 0) Fail(errno, target);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    WriteAll(file.get(), data, size, target);
}

}  // namespace

FileIOHooks FileHooks{RealOpen, ::read, ::write, ::fsync, ::rename};

FileIOHooks RealFileIOHooks() {
    return {RealOpen, ::read, ::write, ::fsync, ::rename};
}

EInOutError InOutError(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        if (!path.empty() && IsFolder(FolderOf(path))) return {"File not found", kFileNotFound};
        return {"Invalid filename", kInvalidFilename};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:  // a name the file system rejects
    case EILSEQ:  // a name not in the file system's encoding
        return {"Invalid filename", kInvalidFilename};
    case EMFILE:
    case ENFILE:
        return {"Too many open files", kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
        return {"File access denied", kAccessDenied};
    case ENOSPC:
    case EDQUOT:
        return {"Disk full", kDiskFull};
    default:
        return {"I/O error " + std::to_string(error), error};
    }
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

ByteArray ReadWholeFile(const std::string& path) {
    // Read-only and unlocked: other programs may go on using the file.
    FileHandle file(OpenRetrying(path, O_RDONLY | O_CLOEXEC, 0));
    if (file.get() < 0) Fail(errno, path);
    struct stat info;
    if (::fstat(file.get(), &info) != 0) Fail(errno, path);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, path);
    if (info.st_size >= kSizeLimit) throw ERangeError();
    ByteArray data = NewBuffer(std::size_t(info.st_size));
    ReadAll(file.get(), data.data(), data.size(), path);
    return data;
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (path.empty()) Fail(ENOENT, path);
    const std::string target = ResolveLinks(path);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(errno, target);
    if (exists && S_ISDIR(old.st_mode)) Fail(EISDIR, target);
    if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(target, data, size);
    // A rename needs rights on the folder only: without this test a
    // read-only file would be replaced silently.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno, target);

    // A new file gets 0666 less the umask (and any default ACL) from the system.
    TempFile temp(target, exists ? 0600 : 0666);
    WriteAll(temp.fd(), data, size, target);
    if (exists) TakeOwnerAndMode(temp.fd(), old, target);
    if (FileHooks.fsync(temp.fd()) != 0) Fail(errno, target);
    if (temp.Close() != 0 && errno != EINTR) Fail(errno, target);
    if (FileHooks.rename(temp.path().c_str(), target.c_str()) != 0) Fail(errno, target);
    temp.Keep();
    SyncFolder(FolderOf(target));
}
