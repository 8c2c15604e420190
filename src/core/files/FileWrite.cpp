// Saving a whole file without losing the old one or what makes it that file.
//
// An existing file is replaced by a new one, written beside it and renamed
// over it, when the new one can be given everything that makes it the same
// file: so a save that fails part-way never costs the old content. When it
// cannot (a second hard link, an owner we may not give away, an attribute we
// may not set, a folder we may not write, a file mounted on its own), the
// file is rewritten in place instead, after the room for the new content has
// been taken, so that a full disk or a size limit fails the save before a
// byte changes. Either way the content is flushed before success is told.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

#include "core/files/FileCalls.h"
#include "core/files/FileIO.h"
#include "core/files/FileIdentity.h"

namespace {

using namespace fileio;

constexpr int kLinkHops = 40;  // the kernel's own limit

// An existing file as the kernel found it, pinned by an O_PATH descriptor:
// whatever happens to its name, the descriptor reaches the same file.
struct Node {
    FileHandle fd;
    struct stat info {};
    std::string path;  // where it really is, links resolved
};

// The link rule for the name itself, applied here too so that it holds
// where the kernel's is switched off. With opened, the name must also still
// lead to that file: a swap between the look and the open is refused.
void CheckLinkRule(const std::string& path, const struct stat* opened) {
    struct stat folder, entry;
    if (::stat(FolderOf(path).c_str(), &folder) != 0) return;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return;  // no one else may plant a link
    if (::lstat(path.c_str(), &entry) != 0) Fail(errno, path);
    if (S_ISLNK(entry.st_mode)) {
        if (!MayFollowLink(folder.st_mode, folder.st_uid, entry.st_uid, ::geteuid())) Fail(EACCES, path);
    } else if (opened && (entry.st_dev != opened->st_dev || entry.st_ino != opened->st_ino)) {
        Fail(EACCES, path);
    }
}

// The kernel follows the links, applying fs.protected_symlinks where it is
// on. Nothing when no file is there (a dangling link included).
std::optional<Node> OpenNode(const std::string& path) {
    Node node;
    node.fd = FileHandle(OpenRetrying(path, O_PATH | O_CLOEXEC));
    if (node.fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail(errno, path);
    }
    if (::fstat(node.fd.get(), &node.info) != 0) Fail(errno, path);
    CheckLinkRule(path, &node.info);
    char real[4096];
    const ssize_t length = ::readlink(DescriptorPath(node.fd.get()).c_str(), real, sizeof real);
    if (length <= 0 || std::size_t(length) >= sizeof real || real[0] != '/') Fail(ENOENT, path);
    node.path.assign(real, std::size_t(length));
    return node;
}

// Where a dangling link points, relative text counted from its folder.
std::optional<std::string> DanglingLinkTarget(const std::string& path) {
    struct stat entry;
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return std::nullopt;
    CheckLinkRule(path, nullptr);
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length <= 0 || std::size_t(length) >= text.size()) Fail(length < 0 ? errno : ENAMETOOLONG, path);
    text.resize(std::size_t(length));
    return text.front() == '/' ? text : FolderOf(path) + "/" + text;
}

// A new file beside the target, removed again unless the save completes.
class TempFile {
public:
    TempFile(const std::string& target, mode_t mode) {
        // The name stays under the 255-byte limit however long the target's is.
        const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + ".";
        static std::mt19937 random{std::random_device{}()};
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100 && error_ == EEXIST; ++attempt) {
            std::string suffix(6, ' ');
            for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
            path_ = stem + suffix;
            file_ = FileHandle(OpenRetrying(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
            error_ = file_.get() >= 0 ? 0 : errno;
        }
    }
    ~TempFile() {
        file_ = FileHandle();
        if (error_ == 0 && !kept_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // 0 once the file is made, else why it could not be.
    int error() const { return error_; }
    int fd() const { return file_.get(); }
    const std::string& path() const { return path_; }
    int Close() { return file_.Close(); }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    FileHandle file_;
    int error_ = EEXIST;
    bool kept_ = false;
};

// Makes a rename durable; a failure here loses nothing already saved.
void SyncFolder(const std::string& folder) {
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void Flush(TempFile& temp, const std::string& target) {
    if (FileHooks.fsync(temp.fd()) != 0) Fail(errno, target);
    if (temp.Close() != 0 && errno != EINTR) Fail(errno, target);
}

// A name where no file stood: nothing appears under it until the content is
// complete on disk. It gets 0666 less the umask (and any default ACL).
void CreateNew(const std::string& path, const std::uint8_t* data, std::size_t size) {
    TempFile temp(path, 0666);
    if (temp.error() != 0) Fail(temp.error(), path);
    WriteAll(temp.fd(), data, size, path);
    Flush(temp, path);
    if (FileHooks.rename(temp.path().c_str(), path.c_str()) != 0) Fail(errno, path);
    temp.Keep();
    SyncFolder(FolderOf(path));
}

// Refusals that leave writing the file itself as the way to save it.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
}

// False, having changed nothing, when a rename would change the file's identity.
bool Replace(const Node& node, const std::uint8_t* data, std::size_t size) {
    if (node.info.st_nlink != 1 || IsMountedAlone(node.fd.get(), FolderOf(node.path))) return false;
    TempFile temp(node.path, 0600);
    if (temp.error() != 0 && FolderRefuses(temp.error())) return false;
    if (temp.error() != 0) Fail(temp.error(), node.path);
    // An owner we may not give is found out before the content is written.
    if (FileHooks.fchown(temp.fd(), node.info.st_uid, node.info.st_gid) != 0) return false;
    WriteAll(temp.fd(), data, size, node.path);
    if (!TakeIdentity(temp.fd(), node.info, DescriptorPath(node.fd.get()))) return false;
    Flush(temp, node.path);
    if (FileHooks.rename(temp.path().c_str(), node.path.c_str()) != 0) {
        if (errno == EBUSY || errno == EXDEV) return false;  // mounted on its own after all
        Fail(errno, node.path);
    }
    temp.Keep();
    SyncFolder(FolderOf(node.path));
    return true;
}

int FallocateRetrying(int fd, off_t length) {
    int result;
    do result = FileHooks.fallocate(fd, 0, 0, length);
    while (result != 0 && errno == EINTR);
    return result;
}

// A failed reservation may have grown the file; its old length comes back.
void RestoreLength(int fd, off_t length) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_size != length) (void)::ftruncate(fd, length);
}

// Takes the room for the new content before a byte of the old one changes.
// Where the file system cannot allocate ahead, the part beyond the old end
// is written first, which takes the room as well. Returns how many leading
// bytes remain to be written.
std::size_t Reserve(int fd, off_t oldLength, const std::uint8_t* data, std::size_t size, const std::string& path) {
    if (size == 0 || FallocateRetrying(fd, off_t(size)) == 0) return size;
    const int error = errno;
    RestoreLength(fd, oldLength);
    if (error != EOPNOTSUPP && error != ENOSYS) Fail(error, path);
    const std::size_t old = std::size_t(oldLength);
    if (size <= old) return size;
    try {
        if (::lseek(fd, oldLength, SEEK_SET) < 0) Fail(errno, path);
        WriteAll(fd, data + old, size - old, path);
    } catch (...) {
        RestoreLength(fd, oldLength);
        throw;
    }
    return old;
}

void WriteInPlace(const Node& node, const std::uint8_t* data, std::size_t size) {
    FileHandle file(OpenRetrying(DescriptorPath(node.fd.get()), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) Fail(errno, node.path);
    const std::size_t head = Reserve(file.get(), node.info.st_size, data, size, node.path);
    if (::lseek(file.get(), 0, SEEK_SET) < 0) Fail(errno, node.path);
    WriteAll(file.get(), data, head, node.path);
    if (::ftruncate(file.get(), off_t(size)) != 0) Fail(errno, node.path);
    if (FileHooks.fsync(file.get()) != 0) Fail(errno, node.path);
    if (file.Close() != 0 && errno != EINTR) Fail(errno, node.path);
}

// A device or pipe has no old content to keep, and a rename would replace
// the node itself: the bytes go to it. Opening without blocking keeps a
// pipe with no reader from hanging the program.
void WriteToDevice(const Node& node, const std::uint8_t* data, std::size_t size) {
    FileHandle file(OpenRetrying(DescriptorPath(node.fd.get()), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) Fail(errno, node.path);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    WriteAll(file.get(), data, size, node.path);
}

// Content larger than the file-size limit (ulimit -f) could only be written
// in part: the save fails before the file is touched.
void CheckSizeLimit(std::size_t size, const std::string& path) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
        Fail(EFBIG, path);
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size, int hops) {
    if (path.empty()) Fail(ENOENT, path);
    const std::optional<Node> node = OpenNode(path);
    if (!node) {
        // A dangling link names the file to create, where it points.
        if (const auto target = DanglingLinkTarget(path)) {
            if (hops >= kLinkHops) Fail(ELOOP, path);
            return Write(*target, data, size, hops + 1);
        }
        CheckSizeLimit(size, path);
        return CreateNew(path, data, size);
    }
    if (S_ISDIR(node->info.st_mode)) Fail(EISDIR, path);
    if (!S_ISREG(node->info.st_mode)) return WriteToDevice(*node, data, size);
    // A rename needs rights on the folder only: without this test a
    // read-only file would be replaced silently.
    if (::faccessat(AT_FDCWD, DescriptorPath(node->fd.get()).c_str(), W_OK, AT_EACCESS) != 0) Fail(errno, path);
    CheckSizeLimit(size, path);
    if (!Replace(*node, data, size)) WriteInPlace(*node, data, size);
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) { Write(path, data, size, 0); }
