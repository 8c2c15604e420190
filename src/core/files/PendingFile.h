#pragma once
// A new file that shows under its name only once its content is complete.
// Where the file system allows, it is written with no name at all
// (O_TMPFILE) and linked in at the end, so that a kill leaves nothing of it.
// Elsewhere it is written under a hidden name beside its place,
// ".NAME.xxxxxx", which RemovePendingTempFile() takes away should a signal
// end the program before the file gets its name.
#include <sys/types.h>

#include <string>

#include "core/files/FileCalls.h"

namespace fileio {

class PendingFile {
public:
    // A file to be named `name` in `folder`, with these permission bits
    // (less the umask, as for any new file).
    PendingFile(const std::string& folder, const std::string& name, mode_t mode);
    // A file that never got its name goes.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // 0 once the file is made, else why it could not be.
    int error() const { return error_; }
    // Open for reading and writing.
    int fd() const { return file_.get(); }

    // Puts the content on disk. 0, or the error number.
    int Flush();
    // Gives the file the name path unless something has it (then EEXIST and
    // the file stays pending). 0, or the error number.
    int LinkAs(const std::string& path);
    // Puts the file in the place of whatever has the name path. 0, or the
    // error number.
    int MoveOver(const std::string& path);

private:
    std::string folder_, name_;
    std::string temp_;  // the hidden name, while the file has one
    FileHandle file_;
    int error_ = 0;
    bool done_ = false;
};

}  // namespace fileio
