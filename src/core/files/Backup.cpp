// Copies of a file's old content, made before it is rewritten in place.
#include "core/files/Backup.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/files/FileIO.h"
#include "core/files/PendingFile.h"

namespace fileio {
namespace {

constexpr int kMostBackups = 999;  // of one file, left by saves cut off
constexpr std::size_t kNameRoom = 200;

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// mkdir -p, each new folder private to the user as the XDG rules ask.
int MakeFolders(const std::string& folder) {
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

// Reads and writes through a buffer where the kernel cannot copy between
// the two files itself (another file system, an older kernel).
void CopyByReading(int from, int to, off_t size, const std::string& path) {
    std::vector<std::uint8_t> buffer(std::size_t(1) << 20);
    for (off_t done = 0; done < size;) {
        const ssize_t got = ::pread(from, buffer.data(), std::min<off_t>(off_t(buffer.size()), size - done), done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(errno, path);
        if (got == 0) return;  // it got shorter meanwhile: the copy holds what there is
        WriteAll(to, buffer.data(), std::size_t(got), path);
        done += got;
    }
}

void CopyContent(int from, int to, off_t size, const std::string& path) {
    if (::ioctl(to, FICLONE, from) == 0) return;  // btrfs, xfs: the copy shares the blocks
    for (off_t done = 0; done < size;) {
        loff_t in = done, out = done;
        const ssize_t put = ::copy_file_range(from, &in, to, &out, std::size_t(size - done), 0);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return CopyByReading(from, to, size, path);
        if (put < 0) Fail(errno, path);
        if (put == 0) return;
        done += put;
    }
}

}  // namespace

std::string BackupFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rules ignore a relative path.
    if (Absolute(state)) return std::string(state) + "/cromlet/backups";
    if (Absolute(home)) return std::string(home) + "/.local/state/cromlet/backups";
    return {};
}

std::string BackupName(const std::string& path, bool beside, int number) {
    std::string name = beside ? NameOf(path) : path;
    if (!beside)
        for (char& c : name)
            if (c == '/') c = '%';
    // A long name keeps its end, where the file's own name is.
    if (name.size() > kNameRoom) name.erase(0, name.size() - kNameRoom);
    return name + ".~" + std::to_string(number) + "~";
}

Backup::Backup(int fd, off_t size, const std::string& path) {
    try {
        try {
            Make(fd, size, path, FolderOf(path), true);
        } catch (const EInOutError& e) {
            const std::string folder = BackupFolder();
            if (!FolderRefuses(e.SystemError) || folder.empty()) throw;
            if (const int error = MakeFolders(folder)) Fail(error, folder);
            Make(fd, size, path, folder, false);
        }
    } catch (const EInOutError& e) {
        throw EInOutError("Cannot make a backup copy (" + std::string(e.what()) + ")", iocode::kNoBackup,
                          e.SystemError, "Cannot make a backup copy (" + e.SystemText + ")");
    }
}

Backup::~Backup() = default;

int Backup::fd() const { return file_->fd(); }

void Backup::Make(int from, off_t size, const std::string& source, const std::string& folder, bool beside) {
    auto copy = std::make_unique<PendingFile>(folder, BackupName(source, beside, 1), 0600);
    if (copy->error() != 0) Fail(copy->error(), folder);
    CopyContent(from, copy->fd(), size, source);
    if (const int error = copy->Flush()) Fail(error, folder);
    for (int number = 1; number <= kMostBackups; ++number) {
        const std::string name = folder + "/" + BackupName(source, beside, number);
        const int error = copy->LinkAs(name);
        if (error == EEXIST) continue;  // an earlier backup: perhaps the only good copy left
        if (error != 0) Fail(error, name);
        SyncFolder(folder);
        file_ = std::move(copy);
        path_ = name;
        return;
    }
    Fail(EEXIST, folder);
}

void Backup::Remove() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace fileio
