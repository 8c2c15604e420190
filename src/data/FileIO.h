#pragma once
// Whole-file reads and writes with the program's error texts. Paths are
// byte strings as the system takes them.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "app/Errors.h"
#include "data/ByteArray.h"

// True when the path names an existing file; a folder does not count.
bool FileExists(const std::string& path);

// Reads the whole file into a new buffer. Throws EInOutError (the tabled
// texts), EOutOfMemory when the buffer cannot be had, ERangeError for a file
// of 2 GiB or more. The file is closed on every path.
ByteArray ReadWholeFile(const std::string& path);

// Writes the bytes as the whole content of the file at path, replacing it
// only once the new content is complete on disk; on failure the old file is
// left as it was. Throws EInOutError.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The error for a system error number: the program's text for the causes a
// user can act on (with the program's own code for it), or "I/O error %d"
// with the number itself.
EInOutError InOutError(int error, const std::string& path);

// The system calls this module goes through. Tests swap single entries to
// make a read come up short, a write fail part-way or a file vanish; the
// program itself never changes them.
struct FileIOHooks {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The real calls.
FileIOHooks RealFileIOHooks();

// The calls in use; RealFileIOHooks() unless a test replaced them.
extern FileIOHooks FileHooks;
