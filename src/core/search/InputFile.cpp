#include "core/search/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/search/Pieces.h"

InputFile::InputFile(const std::string& path) : path_(path) {
    if (path == StandardInput) fd_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    else do
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    // The system gives a block device's size as 0; its end tells.
    if (S_ISBLK(info.st_mode)) size_ = std::max<off_t>(::lseek(fd_, 0, SEEK_END), 0);
    // Pipes, terminals and files of no stated size (/proc, /sys) are read
    // front to back with read() to their end, as cat reads them.
    seekable_ = (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) && size_ > 0;
    if (!seekable_) size_ = 0;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    // Read once, front to back: let the kernel read ahead generously.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void InputFile::Fail(int error) const { throw SystemFileError(path_, error); }

void InputFile::FailLargerThan(std::int64_t limit) const {
    const bool mebibytes = limit % (std::int64_t(1) << 20) == 0;
    const std::string size = mebibytes ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
    throw InputTooLarge(path_, "larger than " + size + ", the most read whole");
}

std::size_t InputFile::ReadSome(std::uint8_t* buffer, std::size_t count, std::int64_t offset) const {
    if (inMemory_) {
        if (offset >= size_) return 0;
        const std::size_t n = std::size_t(std::min<std::int64_t>(std::int64_t(count), size_ - offset));
        std::copy_n(memory_.begin() + std::ptrdiff_t(offset), n, buffer);
        return n;
    }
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
    if (seekable_) {
        if (size_ > limit) FailLargerThan(limit);
        return ReadAt(0, std::size_t(size_));
    }
    // Front to back in growing steps, one byte past the limit to tell "the
    // limit" from "more".
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        const std::size_t room = std::size_t(
            std::min<std::int64_t>(std::int64_t(std::max<std::size_t>(have, 1 << 16)), limit + 1 - std::int64_t(have)));
        bytes.resize(have + room);
        const std::size_t got = ReadSome(bytes.data() + have, room, 0);
        bytes.resize(have + got);
        if (std::int64_t(bytes.size()) > limit) FailLargerThan(limit);
        if (got < room) return bytes;  // the end
    }
}

void InputFile::ReadIntoMemory(std::int64_t limit) {
    if (seekable_) return;
    memory_ = ReadAll(limit);
    inMemory_ = seekable_ = true;
    size_ = std::int64_t(memory_.size());
}

bool InputFile::ForEachPieceIn(std::int64_t from, std::int64_t to, std::size_t chunk,
                               const std::function<bool(std::span<const std::uint8_t>)>& visit) const {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[chunk]);
    for (std::int64_t offset = from; to < 0 || offset < to;) {
        const std::size_t want = to < 0 ? chunk : std::size_t(std::min<std::int64_t>(std::int64_t(chunk), to - offset));
        const std::size_t n = ReadSome(buffer.get(), want, offset);
        if (n > 0 && !visit(std::span<const std::uint8_t>(buffer.get(), n))) return false;
        if (n < want) break;
        offset += std::int64_t(n);
    }
    return true;
}

bool InputFile::ForEachPiece(std::size_t chunk, std::size_t keep, const Visit& visit) const {
    // A pipe is read front to back by one thread; a file of known size, at
    // offsets by two.
    const std::size_t ahead = seekable_ ? std::size_t((size_ + std::int64_t(chunk) - 1) / std::int64_t(chunk)) : 0;
    PieceReader pieces(
        chunk, keep, ahead, [&](std::uint8_t* into, std::int64_t offset) { return ReadSome(into, chunk, offset); },
        // A short read is the end; so is the size of a regular file, which
        // saves one empty read when the size is a multiple of the piece.
        [&](std::size_t n, std::int64_t offset) {
            return n < chunk || (seekable_ && offset + std::int64_t(n) >= size_);
        });
    std::vector<std::uint8_t> tail;  // the last bytes of the piece before, up to keep
    std::int64_t offset = 0;         // file offset of the new bytes
    for (;;) {
        PieceReader::Slot& slot = pieces.Next();
        std::uint8_t* const start = slot.bytes.get() + keep - tail.size();
        std::copy(tail.begin(), tail.end(), start);
        const std::size_t total = tail.size() + slot.count;
        if (!visit(std::span<const std::uint8_t>(start, total), offset - std::int64_t(tail.size()), offset, slot.last))
            return false;
        offset += std::int64_t(slot.count);
        const std::size_t next = std::min(keep, total);
        tail.assign(start + total - next, start + total);
        const bool last = slot.last;
        pieces.Release();
        if (last) return true;
    }
}
