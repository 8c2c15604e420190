#pragma once
// The plain system calls that reading and writing files share: descriptors
// closed on every path, retried calls, the error thrown for an error number.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace fileio {

// Owns a descriptor and closes it on every path.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // close() can be the first to report a failed write-back.
    int Close();

private:
    void Reset();
    int fd_;
};

[[noreturn]] void Fail(int error, const std::string& path);

// open() through the hooks, again after an interrupting signal.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

// Writes every byte or throws; a write that takes nothing means a full disk.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path);

std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The name under which the system reopens the very file behind a
// descriptor, whatever happened to its path since.
std::string DescriptorPath(int fd);

// Makes a new name in the folder durable; a failure here loses nothing
// already written, so it is not reported.
void SyncFolder(const std::string& folder);

// Refusals of a folder to take a new file: no rights, a read-only or full
// file system. Another way (or another folder) may still do.
bool FolderRefuses(int error);

}  // namespace fileio
