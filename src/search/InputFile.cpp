#include "search/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

InputFile::InputFile(const std::string& path) : path_(path) {
    do fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) Fail(errno);
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(fd_);
        Fail(error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd_);
        Fail(EISDIR);
    }
    size_ = info.st_size;
    // Pipes and terminals are read front to back with read(); their size is unknown.
    seekable_ = S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    // Read once, front to back: let the kernel read ahead generously.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void InputFile::Fail(int error) const { throw InputFileError(path_, std::strerror(error)); }

std::size_t InputFile::ReadSome(std::uint8_t* buffer, std::size_t count, std::int64_t offset) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = seekable_ ? ::pread(fd_, buffer + done, count - done, off_t(offset + std::int64_t(done)))
                                    : ::read(fd_, buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::vector<std::uint8_t> InputFile::ReadAt(std::int64_t offset, std::size_t count) const {
    std::vector<std::uint8_t> bytes;
    if (!seekable_) Fail(ESPIPE);
    if (offset < 0 || offset >= size_) return bytes;
    bytes.resize(std::size_t(std::min<std::int64_t>(std::int64_t(count), size_ - offset)));
    bytes.resize(ReadSome(bytes.data(), bytes.size(), offset));
    return bytes;
}

std::vector<std::uint8_t> InputFile::ReadAll(std::int64_t limit) const {
    if (size_ > limit) Fail(EFBIG);
    return ReadAt(0, std::size_t(size_));
}

void InputFile::ForEachPiece(std::size_t chunk, std::size_t keep, const Visit& visit) const {
    std::vector<std::uint8_t> buffer(keep + chunk);
    std::size_t kept = 0;
    std::int64_t offset = 0;  // file offset of the new bytes
    for (;;) {
        const std::size_t n = ReadSome(buffer.data() + kept, chunk, offset);
        // A short read is the end; so is the size of a regular file, which
        // saves one empty read when the size is a multiple of the piece.
        const bool last = n < chunk || (seekable_ && offset + std::int64_t(n) >= size_);
        visit(std::span<const std::uint8_t>(buffer.data(), kept + n), offset - std::int64_t(kept), offset, last);
        offset += std::int64_t(n);
        const std::size_t total = kept + n;
        const std::size_t next = std::min(keep, total);
        std::memmove(buffer.data(), buffer.data() + total - next, next);
        kept = next;
        if (last) break;
    }
}
