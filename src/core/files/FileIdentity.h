#pragma once
// What makes a file the same file beyond its bytes, and whether a new file
// can be given all of it, so that renaming the new one over the old one
// changes nothing but the content.
#include <sys/stat.h>

#include <string>

namespace fileio {

// Gives the new file at fd the owner, group, extended attributes (the ACL
// among them) and permission bits of the old one, read through oldPath.
// False when any of them cannot be given: the new file must then not replace
// the old one.
bool TakeIdentity(int fd, const struct stat& old, const std::string& oldPath);

// True when the file behind fd is mounted on its own (a bind-mounted file),
// so that no rename can replace it.
bool IsMountedAlone(int fd, const std::string& folder);

}  // namespace fileio
