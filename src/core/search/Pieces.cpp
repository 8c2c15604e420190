#include "core/search/Pieces.h"

#include <immintrin.h>

#include <system_error>

namespace {

// Waits while busy(counter) holds.
template <typename Busy>
void WaitWhile(const std::atomic<std::size_t>& counter, Busy busy) {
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

}  // namespace

std::int64_t HalfwayPiece(std::int64_t size, std::size_t piece) {
    if (piece == 0 || size < 2) return 0;
    return size / 2 / std::int64_t(piece) * std::int64_t(piece);
}

void SideBySide(const std::function<void()>& first, const std::function<void()>& second) {
    std::exception_ptr error;
    const auto runSecond = [&] {
        try {
            second();
        } catch (...) {
            error = std::current_exception();
        }
    };
    {
        std::jthread other;
        try {
            other = std::jthread(runSecond);
        } catch (const std::system_error&) {
            // No thread to be had: second runs here, after first.
        }
        first();  // an error here waits for the other thread to end, then leaves
        if (!other.joinable()) runSecond();
    }
    if (error) std::rethrow_exception(error);
}

PieceReader::PieceReader(std::size_t piece, std::size_t keep, std::size_t ahead, Read read, IsLast isLast)
    : piece_(piece), keep_(keep), ahead_(ahead), read_(std::move(read)), isLast_(std::move(isLast)) {
    try {
        if (ahead_ > 1) reader_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the caller reads every piece itself.
    }
}

PieceReader::~PieceReader() {
    stop_.store(true);
    taken_.fetch_add(1);  // wakes a reader waiting for room
    taken_.notify_all();
    if (reader_.joinable()) reader_.join();
}

PieceReader::Slot& PieceReader::Next() {
    const std::size_t number = taken_.load(std::memory_order_relaxed);
    Slot& slot = slots_[number % kSlots];
    // Rather than wait for the piece, read the next one no one has taken on.
    while (slot.ready.load(std::memory_order_acquire) != number + 1) {
        std::size_t free = claimed_.load();
        if (free < number + kSlots && claimed_.compare_exchange_strong(free, free + 1)) Fill(free);
        else if (free >= number + kSlots) WaitWhile(slot.ready, [&](std::size_t ready) { return ready != number + 1; });
    }
    if (slot.error) std::rethrow_exception(slot.error);
    return slot;
}

void PieceReader::Release() {
    taken_.fetch_add(1, std::memory_order_release);
    taken_.notify_one();
}

void PieceReader::Fill(std::size_t number) {
    Slot& slot = slots_[number % kSlots];
    if (!slot.bytes) slot.bytes.reset(new std::uint8_t[keep_ + piece_]);  // untouched pages cost no memory
    const std::int64_t offset = std::int64_t(number * piece_);
    slot.error = nullptr;
    try {
        slot.count = read_(slot.bytes.get() + keep_, offset);
        slot.last = isLast_(slot.count, offset);
    } catch (...) {
        slot.error = std::current_exception();
        slot.count = 0;
        slot.last = true;
    }
    slot.ready.store(number + 1, std::memory_order_release);
    slot.ready.notify_all();
}

void PieceReader::Run() {
    for (;;) {
        std::size_t number = claimed_.load();
        if (number >= ahead_) return;  // the caller reads what the file may have gained since
        WaitWhile(taken_, [&](std::size_t taken) { return !stop_.load() && number >= taken + kSlots; });
        if (stop_.load()) return;
        if (!claimed_.compare_exchange_strong(number, number + 1)) continue;
        Fill(number);
    }
}
