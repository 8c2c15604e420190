#include "core/search/InputFile.h"

#include <fcntl.h>
#include <immintrin.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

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

void InputFile::Fail(int error) const { throw InputFileError(path_, std::strerror(error)); }

void InputFile::FailLargerThan(std::int64_t limit) const {
    const bool mebibytes = limit % (std::int64_t(1) << 20) == 0;
    const std::string size = mebibytes ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
    throw InputFileError(path_, "larger than " + size + ", the most read whole");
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

void InputFile::ForEachPieceIn(std::int64_t from, std::int64_t to, std::size_t chunk,
                               const std::function<void(std::span<const std::uint8_t>)>& visit) const {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[chunk]);
    for (std::int64_t offset = from; to < 0 || offset < to;) {
        const std::size_t want = to < 0 ? chunk : std::size_t(std::min<std::int64_t>(std::int64_t(chunk), to - offset));
        const std::size_t n = ReadSome(buffer.get(), want, offset);
        if (n > 0) visit(std::span<const std::uint8_t>(buffer.get(), n));
        if (n < want) break;
        offset += std::int64_t(n);
    }
}

namespace {

// The pieces of a file, read on two threads: a second thread reads ahead
// while the caller looks at a piece, and a caller that catches up reads the
// next piece itself rather than wait, so both processors copy out of the page
// cache and the pieces read by the caller are looked at while in its cache.
// Each side waits for the other by spinning a little before sleeping: a
// piece takes tens of microseconds, and a wake-up from sleep costs as much.
class PieceReader {
public:
    static constexpr std::size_t kSlots = 4;

    struct Slot {
        std::unique_ptr<std::uint8_t[]> bytes;  // keep bytes of room, then the piece
        std::size_t count = 0;
        bool last = false;
        std::exception_ptr error;
        std::atomic<std::size_t> ready{0};  // the number of the piece held, plus one
    };

    using Read = std::function<std::size_t(std::uint8_t*, std::int64_t)>;
    using IsLast = std::function<bool(std::size_t, std::int64_t)>;

    // ahead: how many pieces the second thread may read (those the file is
    // known to hold, at offsets it can be read at); none, no second thread.
    PieceReader(std::size_t chunk, std::size_t keep, std::size_t ahead, Read read, IsLast isLast)
        : chunk_(chunk), keep_(keep), ahead_(ahead), read_(std::move(read)), isLast_(std::move(isLast)) {
        try {
            if (ahead_ > 1) reader_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the caller reads every piece itself.
        }
    }
    ~PieceReader() {
        stop_.store(true);
        taken_.fetch_add(1);  // wakes a reader waiting for room
        taken_.notify_all();
        if (reader_.joinable()) reader_.join();
    }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Piece number taken, the one after the last released; rethrows the
    // error met reading it.
    Slot& Next() {
        const std::size_t piece = taken_.load(std::memory_order_relaxed);
        Slot& slot = slots_[piece % kSlots];
        // Rather than wait for the piece, read the next one no one has taken on.
        while (slot.ready.load(std::memory_order_acquire) != piece + 1) {
            std::size_t free = claimed_.load();
            if (free < piece + kSlots && claimed_.compare_exchange_strong(free, free + 1)) Fill(free);
            else if (free >= piece + kSlots)
                WaitWhile(slot.ready, [&](std::size_t ready) { return ready != piece + 1; });
        }
        if (slot.error) std::rethrow_exception(slot.error);
        return slot;
    }
    // Gives the piece from Next back to be filled again.
    void Release() {
        taken_.fetch_add(1, std::memory_order_release);
        taken_.notify_one();
    }

private:
    template <typename Busy>
    static void WaitWhile(const std::atomic<std::size_t>& counter, Busy busy) {
        for (int spin = 0; spin < 20000; ++spin) {
            if (!busy(counter.load(std::memory_order_acquire))) return;
            _mm_pause();
        }
        for (;;) {
            const std::size_t seen = counter.load(std::memory_order_acquire);
            if (!busy(seen)) return;
            counter.wait(seen, std::memory_order_acquire);
        }
    }

    void Fill(std::size_t piece) {
        Slot& slot = slots_[piece % kSlots];
        if (!slot.bytes) slot.bytes.reset(new std::uint8_t[keep_ + chunk_]);  // untouched pages cost no memory
        const std::int64_t offset = std::int64_t(piece * chunk_);
        slot.error = nullptr;
        try {
            slot.count = read_(slot.bytes.get() + keep_, offset);
            slot.last = isLast_(slot.count, offset);
        } catch (...) {
            slot.error = std::current_exception();
            slot.count = 0;
            slot.last = true;
        }
        slot.ready.store(piece + 1, std::memory_order_release);
        slot.ready.notify_all();
    }

    void Run() {
        for (;;) {
            std::size_t piece = claimed_.load();
            if (piece >= ahead_) return;  // the caller reads what the file may have gained since
            WaitWhile(taken_, [&](std::size_t taken) { return !stop_.load() && piece >= taken + kSlots; });
            if (stop_.load()) return;
            if (!claimed_.compare_exchange_strong(piece, piece + 1)) continue;
            Fill(piece);
        }
    }

    std::size_t chunk_, keep_, ahead_;
    Read read_;
    IsLast isLast_;
    Slot slots_[kSlots];
    std::atomic<std::size_t> claimed_{0};  // pieces someone is reading or has read
    std::atomic<std::size_t> taken_{0};    // pieces the caller has released
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace

void InputFile::ForEachPiece(std::size_t chunk, std::size_t keep, const Visit& visit) const {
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
        visit(std::span<const std::uint8_t>(start, total), offset - std::int64_t(tail.size()), offset, slot.last);
        offset += std::int64_t(slot.count);
        const std::size_t next = std::min(keep, total);
        tail.assign(start + total - next, start + total);
        const bool last = slot.last;
        pieces.Release();
        if (last) break;
    }
}
