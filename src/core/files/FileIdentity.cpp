// Copying a file's identity to its replacement. ACLs are stored as the
// extended attribute system.posix_acl_access, so copying every extended
// attribute keeps them as well, with no library beyond the system calls.
#include "core/files/FileIdentity.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/files/FileIO.h"

namespace fileio {
namespace {

// Calls a size-then-fill xattr function until the buffer is large enough.
template <typename Call>
bool Fetch(std::vector<char>& out, Call call) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        out.resize(std::size_t(size));
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
    }
    return false;
}

// The attribute names, or nothing where the file system has none.
bool Names(std::vector<std::string>& names, const std::string& path, int fd) {
    std::vector<char> list;
    const bool ok = fd >= 0 ? Fetch(list, [&](char* b, size_t n) { return ::flistxattr(fd, b, n); })
                            : Fetch(list, [&](char* b, size_t n) { return ::listxattr(path.c_str(), b, n); });
    if (!ok) return errno == ENOTSUP;
    for (std::size_t at = 0; at < list.size();) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return true;
}

bool CopyAttributes(const std::string& from, int to) {
    std::vector<std::string> names, present;
    if (!Names(names, from, -1) || !Names(present, {}, to)) return false;
    for (const std::string& name : names) {
        std::vector<char> value;
        if (!Fetch(value, [&](char* b, size_t n) { return ::getxattr(from.c_str(), name.c_str(), b, n); }))
            return false;
        if (FileHooks.fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    // The new file may have been given more, such as an ACL from the
    // folder's default one: the old file did not have it.
    for (const std::string& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    return true;
}

}  // namespace

bool TakeIdentity(int fd, const struct stat& old, const std::string& oldPath) {
    // Owner first: a change of owner clears the set-id bits, which the
    // mode, set last, puts back.
    if (FileHooks.fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    if (!CopyAttributes(oldPath, fd)) return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

bool IsMountedAlone(int fd, const std::string& folder) {
    struct statx file {
    }, parent{};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &file) != 0 ||
        ::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &parent) != 0)
        return false;  // unknown: a refused rename still tells
    if (!(file.stx_mask & STATX_MNT_ID) || !(parent.stx_mask & STATX_MNT_ID)) return false;
    return file.stx_mnt_id != parent.stx_mnt_id;
}

}  // namespace fileio
