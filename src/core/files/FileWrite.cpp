// Saving a whole file without losing the old one or what makes it that file.
//
// An existing file is replaced by a new one, written beside it and renamed
// over it, when the new one can be given everything that makes it the same
// file: so a save that fails part-way never costs the old content. When it
// cannot (a second hard link, an owner we may not give away, an attribute we
// may not set, a folder we may not write, a file mounted on its own), the
// file is rewritten in place instead (InPlace.cpp), its old content copied
// first. Either way the content is flushed before success is told.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/files/FileCalls.h"
#include "core/files/FileIO.h"
#include "core/files/FileIdentity.h"
#include "core/files/InPlace.h"
#include "core/files/PendingFile.h"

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

// A name where no file stood: nothing appears under it until the content is
// complete on disk. It gets 0666 less the umask (and any default ACL).
void CreateNew(const std::string& path, const std::uint8_t* data, std::size_t size) {
    PendingFile file(FolderOf(path), NameOf(path), 0666);
    if (file.error() != 0) Fail(file.error(), path);
    WriteAll(file.fd(), data, size, path);
    if (const int error = file.Flush()) Fail(error, path);
    int error = file.LinkAs(path);
    if (error == EEXIST) error = file.MoveOver(path);  // one came meanwhile: replaced, as by a rename
    if (error != 0) Fail(error, path);
    SyncFolder(FolderOf(path));
}

// False, having changed nothing, when a rename would change the file's identity.
bool Replace(const Node& node, const std::uint8_t* data, std::size_t size) {
    if (node.info.st_nlink != 1 || IsMountedAlone(node.fd.get(), FolderOf(node.path))) return false;
    PendingFile file(FolderOf(node.path), NameOf(node.path), 0600);
    if (file.error() != 0 && FolderRefuses(file.error())) return false;
    if (file.error() != 0) Fail(file.error(), node.path);
    // An owner we may not give is found out before the content is written.
    if (FileHooks.fchown(file.fd(), node.info.st_uid, node.info.st_gid) != 0) return false;
    WriteAll(file.fd(), data, size, node.path);
    if (!TakeIdentity(file.fd(), node.info, DescriptorPath(node.fd.get()))) return false;
    if (const int error = file.Flush()) Fail(error, node.path);
    if (const int error = file.MoveOver(node.path)) {
        if (error == EBUSY || error == EXDEV) return false;  // mounted on its own after all
        Fail(error, node.path);
    }
    SyncFolder(FolderOf(node.path));
    return true;
}

// A character device or pipe has no old content to keep, and a rename
// would replace the node itself: the bytes go to it. Opening without
// blocking keeps a pipe with no reader from hanging the program.
void WriteToDevice(const Node& node, const std::uint8_t* data, std::size_t size) {
    FileHandle file(OpenRetrying(DescriptorPath(node.fd.get()), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 && errno == ENXIO && S_ISFIFO(node.info.st_mode))
        throw EInOutError("Pipe has no reader", iocode::kNoReader, ENXIO, "Pipe has no reader");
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

void Write(const std::string& path, const std::uint8_t* data, std::size_t size, bool loaded, int hops) {
    if (path.empty()) Fail(ENOENT, path);
    const std::optional<Node> node = OpenNode(path);
    if (!node) {
        // A dangling link names the file to create, where it points.
        if (const auto target = DanglingLinkTarget(path)) {
            if (hops >= kLinkHops) Fail(ELOOP, path);
            return Write(*target, data, size, loaded, hops + 1);
        }
        CheckSizeLimit(size, path);
        return CreateNew(path, data, size);
    }
    const mode_t kind = node->info.st_mode & S_IFMT;
    // Only regular files load: anything else at the name came since.
    if (loaded && kind != S_IFREG) throw EInOutError("No longer a regular file", iocode::kNoLongerRegular);
    if (kind == S_IFDIR) Fail(EISDIR, path);
    // A block device holds a file system or a disk image, not a file: as
    // vim does, it is not written ("not a file or writable device").
    if (kind == S_IFBLK || kind == S_IFSOCK) throw EInOutError("Not a regular file", iocode::kNotRegularFile);
    if (kind != S_IFREG) return WriteToDevice(*node, data, size);
    // A rename needs rights on the folder only: without this test a
    // read-only file would be replaced silently.
    if (::faccessat(AT_FDCWD, DescriptorPath(node->fd.get()).c_str(), W_OK, AT_EACCESS) != 0) Fail(errno, path);
    CheckSizeLimit(size, path);
    if (!Replace(*node, data, size)) WriteInPlace(node->fd.get(), node->path, data, size);
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    Write(path, data, size, false, 0);
}

void WriteLoadedFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    Write(path, data, size, true, 0);
}
