#pragma once
// Whole-file reads and writes with the program's error texts. Paths are
// byte strings as the system takes them.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "core/Errors.h"
#include "core/words/ByteArray.h"

// True when the path names an existing file; a folder does not count.
bool FileExists(const std::string& path);

// Reads the whole file into a new buffer. Only a regular file is read: a
// pipe or a device is refused after opening, so nothing can block or read a
// device. Throws EInOutError (see InOutError below), EOutOfMemory when the buffer
// cannot be had, ERangeError for a file of 2 GiB or more. The file is closed
// on every path.
ByteArray ReadWholeFile(const std::string& path);

// The program's own codes (EInOutError::ErrorCode) for the causes it names.
// Any other failure carries the system's error number as its code.
namespace iocode {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileBusy = 150;         // a running program, a device in use
inline constexpr int kNoReader = 151;         // a pipe that no program reads
inline constexpr int kNotRegularFile = 152;   // loading anything else; saving onto a block device or socket
inline constexpr int kNoLongerRegular = 153;  // the loaded file was replaced by another kind of file
inline constexpr int kNoBackup = 154;         // no copy of the old content could be made before writing in place
}  // namespace iocode

// Writes the bytes as the whole content of the file at path. The file keeps
// what makes it the same file (its other names, owner, rights, ACL and
// extended attributes); on failure an existing file is left byte for byte
// as it was and no partial or temporary file remains. A file that must be
// written in place gets only its changed pages written, after a copy of its
// old content has been flushed beside it (or in BackupFolder(), see
// data/Backup.h); the copy goes once the save is on disk, and stays only
// when the save is cut off. A block device or a socket is refused; a pipe
// or a character device is written into. Throws EInOutError.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// WriteWholeFile for the file that was loaded: whatever is found at path
// now must be a regular file, as every loaded file was, or nothing.
void WriteLoadedFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The error for a system error number: the program's text for the causes a
// user can act on (with the program's own code for it), or "I/O error %d"
// with the number itself.
EInOutError InOutError(int error, const std::string& path);

// Where the file system has no unnamed files (O_TMPFILE), a save writes its
// new content under a hidden name beside the target first (".NAME.xxxxxx").
// This removes that file, if a save is under way, and nothing else; it makes
// only async-signal-safe calls, for a handler of SIGINT, SIGTERM or SIGHUP.
void RemovePendingTempFile() noexcept;

// Handles SIGINT, SIGTERM and SIGHUP by removing the pending temporary file
// and then ending as the signal would have. A signal the program was started
// ignoring stays ignored.
void RemoveTempFileOnSignals();

// Makes the signals a write can raise harmless, so that the write fails with
// an error number the program reports instead of killing or stopping it.
// Called once at start.
void IgnoreWriteSignals();

// The kernel's rule for following a symbolic link (fs.protected_symlinks):
// in a sticky, world-writable folder such as /tmp, only a link owned by the
// follower or by the folder's owner is followed.
bool MayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower);

// The system calls this module goes through. Tests swap single entries to
// make a read come up short, a write fail part-way or a file vanish; the
// program itself never changes them.
struct FileIOHooks {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
};

// The real calls.
FileIOHooks RealFileIOHooks();

// The calls in use; RealFileIOHooks() unless a test replaced them.
extern FileIOHooks FileHooks;

// Swaps calls for as long as it lives and puts back the ones it found,
// whatever happened meanwhile: the one way tests change FileHooks.
class ScopedFileHooks {
public:
    ScopedFileHooks() : saved_(FileHooks) {}
    explicit ScopedFileHooks(const FileIOHooks& use) : saved_(FileHooks) { FileHooks = use; }
    ~ScopedFileHooks() { FileHooks = saved_; }
    ScopedFileHooks(const ScopedFileHooks&) = delete;
    ScopedFileHooks& operator=(const ScopedFileHooks&) = delete;
    FileIOHooks* operator->() const { return &FileHooks; }

private:
    FileIOHooks saved_;
};
