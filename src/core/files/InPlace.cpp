// In-place saves: compare, copy the old content, write the changed pages.
//
// A palette edit of a large ROM changes a few pages; writing only those
// keeps the moment in which the file is part old and part new short, and
// the backup made first covers that moment.
#include "core/files/InPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/files/Backup.h"
#include "core/files/FileCalls.h"
#include "core/files/FileIO.h"

namespace fileio {
namespace {

constexpr std::size_t kChunk = std::size_t(1) << 20;  // a multiple of kPage

void ReadAt(int fd, std::size_t offset, std::uint8_t* data, std::size_t size, std::size_t& got,
            const std::string& path) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, path);
        if (n == 0) return;  // the file is shorter than it was
        got += std::size_t(n);
    }
}

void WriteAt(int fd, std::size_t offset, const std::uint8_t* data, std::size_t size, const std::string& path) {
    if (::lseek(fd, off_t(offset), SEEK_SET) < 0) Fail(errno, path);
    WriteAll(fd, data, size, path);
}

// The pages of the common length where the new content differs from the
// file's; bytes the file no longer has count as changed.
std::vector<Span> ChangedSpans(int fd, std::size_t old, const std::uint8_t* data, std::size_t size,
                               const std::string& path) {
    std::vector<Span> spans;
    std::vector<std::uint8_t> chunk(std::min(kChunk, std::min(old, size)));
    const std::size_t common = std::min(old, size);
    for (std::size_t at = 0; at < common; at += kChunk) {
        const std::size_t length = std::min(kChunk, common - at);
        std::size_t got = 0;
        ReadAt(fd, at, chunk.data(), length, got, path);
        AddChangedPages(spans, at, chunk.data(), data + at, got);
        if (got < length) {
            spans.push_back({at + got, common - at - got});
            break;
        }
    }
    return spans;
}

int FallocateRetrying(int fd, off_t length) {
    int result;
    do result = FileHooks.fallocate(fd, 0, 0, length);
    while (result != 0 && errno == EINTR);
    return result;
}

// A failed reservation may have grown the file; its old length comes back.
void RestoreLength(int fd, off_t length) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_size != length) (void)::ftruncate(fd, length);
}

// Takes the room for the new content, so that a full disk or a size limit
// fails the save before a byte of the old content changes. Where the file
// system cannot allocate ahead, the part beyond the old end is written
// first, which takes the room as well. Returns whether that part is written.
bool Reserve(int fd, std::size_t old, const std::uint8_t* data, std::size_t size, const std::string& path) {
    if (size == 0 || FallocateRetrying(fd, off_t(size)) == 0) return false;
    const int error = errno;
    RestoreLength(fd, off_t(old));
    if (error != EOPNOTSUPP && error != ENOSYS) Fail(error, path);
    if (size <= old) return false;
    try {
        WriteAt(fd, old, data + old, size - old, path);
    } catch (...) {
        RestoreLength(fd, off_t(old));
        throw;
    }
    return true;
}

// After a failure part-way: the old bytes of every span and the old length
// come back from the copy. False when that fails too.
bool PutBack(int fd, const Backup& backup, const std::vector<Span>& changed, std::size_t old, const std::string& path) {
    try {
        std::vector<std::uint8_t> chunk(kChunk);
        for (const Span& span : changed)
            for (std::size_t at = span.offset; at < span.end(); at += kChunk) {
                const std::size_t length = std::min(kChunk, span.end() - at);
                std::size_t got = 0;
                ReadAt(backup.fd(), at, chunk.data(), length, got, path);
                if (got != length) return false;
                WriteAt(fd, at, chunk.data(), length, path);
            }
        return ::ftruncate(fd, off_t(old)) == 0 && FileHooks.fsync(fd) == 0;
    } catch (const EInOutError&) {
        return false;
    }
}

}  // namespace

void AddChangedPages(std::vector<Span>& spans, std::size_t at, const std::uint8_t* old, const std::uint8_t* fresh,
                     std::size_t length) {
    for (std::size_t page = 0; page < length; page += kPage) {
        const std::size_t n = std::min(kPage, length - page);
        if (std::memcmp(old + page, fresh + page, n) == 0) continue;
        if (!spans.empty() && spans.back().end() == at + page) spans.back().length += n;
        else spans.push_back({at + page, n});
    }
}

void WriteInPlace(int node, const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Opened for reading too: the old pages are compared and copied.
    FileHandle file(OpenRetrying(DescriptorPath(node), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) Fail(errno, path);
    struct stat now;
    if (::fstat(file.get(), &now) != 0) Fail(errno, path);
    const std::size_t old = std::size_t(now.st_size);
    const std::vector<Span> changed = ChangedSpans(file.get(), old, data, size, path);
    // Only a save that changes or cuts off old bytes has anything to lose.
    std::optional<Backup> backup;
    if (!changed.empty() || size < old) backup.emplace(file.get(), now.st_size, path);
    bool touched = false;  // whether a byte of the old content may have changed
    try {
        const bool tailWritten = Reserve(file.get(), old, data, size, path);
        touched = true;
        for (const Span& span : changed) WriteAt(file.get(), span.offset, data + span.offset, span.length, path);
        if (size > old && !tailWritten) WriteAt(file.get(), old, data + old, size - old, path);
        if (size < old && ::ftruncate(file.get(), off_t(size)) != 0) Fail(errno, path);
        if (FileHooks.fsync(file.get()) != 0) Fail(errno, path);
    } catch (const EInOutError& e) {
        // Without a backup only bytes past the old end were written.
        if (!touched || !backup) {
            RestoreLength(file.get(), off_t(old));
            if (backup) backup->Remove();
            throw;
        }
        if (PutBack(file.get(), *backup, changed, old, path)) {
            backup->Remove();
            throw;
        }
        const std::string kept = "; the old content is kept in " + backup->path();
        throw EInOutError(e.what() + kept, e.ErrorCode, e.SystemError, e.SystemText + kept);
    }
    file = FileHandle();
    if (backup) backup->Remove();
}

}  // namespace fileio
