#pragma once
// How a search goes over a file or buffer: in pieces of a fixed size, on two
// threads, the results joined in order. The one place searches start threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

constexpr std::size_t SearchChunk = std::size_t(1) << 20;  // bytes read at a time: stays in the cache
constexpr std::size_t SplitBytes = std::size_t(8) << 20;  // each half takes milliseconds, a thread's start microseconds

struct PieceSettings {
    std::size_t piece = SearchChunk;
    // Stretches at least this long are done in two halves side by side.
    std::size_t splitFrom = SplitBytes;
};

// Where a stretch of size bytes is cut in two: the middle, rounded down to
// whole pieces; 0 when it has not two (then it is not cut).
std::int64_t HalfwayPiece(std::int64_t size, std::size_t piece);

// Runs first here and second on a thread of its own, and returns when both
// have ended; with no thread to be had, second runs here after first. An
// error of either is rethrown here, first's before second's.
void SideBySide(const std::function<void()>& first, const std::function<void()>& second);

// The pieces of a file read on two threads: a second thread reads ahead
// while the caller looks at a piece, and a caller that catches up reads the
// next piece itself rather than wait, so both processors copy out of the page
// cache and the pieces read by the caller are looked at while in its cache.
// Pieces are taken in order. Each side waits for the other by spinning a
// little before sleeping: a piece takes tens of microseconds, and a wake-up
// from sleep costs as much.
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

    // Reads piece bytes at the offset into the buffer; returns how many it read.
    using Read = std::function<std::size_t(std::uint8_t*, std::int64_t)>;
    // Whether the count bytes read at the offset end the file.
    using IsLast = std::function<bool(std::size_t, std::int64_t)>;

    // ahead: how many pieces the second thread may read (those the file is
    // known to hold, at offsets it can be read at); none, no second thread.
    PieceReader(std::size_t piece, std::size_t keep, std::size_t ahead, Read read, IsLast isLast);
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Piece number taken, the one after the last released; rethrows the
    // error met reading it.
    Slot& Next();
    // Gives the piece from Next back to be filled again.
    void Release();

private:
    void Fill(std::size_t number);
    void Run();

    std::size_t piece_, keep_, ahead_;
    Read read_;
    IsLast isLast_;
    Slot slots_[kSlots];
    std::atomic<std::size_t> claimed_{0};  // pieces someone is reading or has read
    std::atomic<std::size_t> taken_{0};    // pieces the caller has released
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
