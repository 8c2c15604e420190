// Speed of the bulk operations against the plain memory operation that moves
// the same bytes, measured in the same run: each BM_X pairs with the
// BM_X..._Baseline next to it, and the ratio of their times is what counts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/canvas/Primitives.h"
#include "core/words/WordAccess.h"

namespace {

constexpr std::size_t Size256MiB = std::size_t{256} << 20;

// Buffers are allocated and touched once, so no benchmark pays for page faults.
struct Buffer {
    explicit Buffer(std::size_t size) : bytes(new std::uint8_t[size]), size(size) {
        std::memset(bytes.get(), 0x5A, size);
    }
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
};

Buffer& Source256MiB() {
    static Buffer buffer(Size256MiB);
    return buffer;
}

Buffer& Target256MiB() {
    static Buffer buffer(Size256MiB);
    return buffer;
}

// A 1920 x 1080 canvas, rows top-down, with the main window's client area.
struct Screen {
    static constexpr int Width = 1920, Height = 1080;
    Buffer pixels{std::size_t{Width} * Height * 4};
    CanvasSurface canvas{pixels.bytes.get(), 4 * Width, Width, Height, 953, 657};
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

void BM_Swap256MiB(benchmark::State& state) {
    Buffer& buffer = Source256MiB();
    for (auto _ : state) {
        SwapBytePairs(buffer.bytes.get(), static_cast<std::int32_t>(buffer.size / 2));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size));
}
BENCHMARK(BM_Swap256MiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy256MiB_Baseline(benchmark::State& state) {
    Buffer& from = Source256MiB();
    Buffer& to = Target256MiB();
    for (auto _ : state) {
        std::memcpy(to.bytes.get(), from.bytes.get(), from.size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size));
}
BENCHMARK(BM_Memcpy256MiB_Baseline)->Unit(benchmark::kMillisecond);

void BM_ClearCanvas953x657(benchmark::State& state) {
    Screen& screen = TheScreen();
    std::uint8_t grey = 240;
    for (auto _ : state) {
        ClearCanvas(screen.canvas, grey, grey, grey);
        benchmark::ClobberMemory();
        grey ^= 1;  // a different colour each time, so no pass can be skipped
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 953 * 657 * 4);
}
BENCHMARK(BM_ClearCanvas953x657)->Unit(benchmark::kMicrosecond);

// memset of as many bytes as a drawing call fills, in one contiguous buffer.
void MemsetBaseline(benchmark::State& state, Buffer& buffer) {
    int value = 240;
    for (auto _ : state) {
        std::memset(buffer.bytes.get(), value, buffer.size);
        benchmark::ClobberMemory();
        value ^= 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size));
}

void BM_Memset953x657_Baseline(benchmark::State& state) {
    static Buffer buffer(std::size_t{953} * 657 * 4);
    MemsetBaseline(state, buffer);
}
BENCHMARK(BM_Memset953x657_Baseline)->Unit(benchmark::kMicrosecond);

// Not a target: memset of each client row in place on the 1920-wide canvas.
// The rows lie 7680 bytes apart, so the same bytes cost more than one
// contiguous memset; this shows how much of ClearCanvas's ratio is layout.
void BM_MemsetClientRows953x657_Reference(benchmark::State& state) {
    Screen& screen = TheScreen();
    int value = 240;
    for (auto _ : state) {
        for (int r = 0; r < 657; ++r) std::memset(screen.pixels.bytes.get() + r * 4 * Screen::Width, value, 953 * 4);
        benchmark::ClobberMemory();
        value ^= 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 953 * 657 * 4);
}
BENCHMARK(BM_MemsetClientRows953x657_Reference)->Unit(benchmark::kMicrosecond);

void BM_FillRect512x512(benchmark::State& state) {
    Screen& screen = TheScreen();
    std::uint8_t grey = 240;
    for (auto _ : state) {
        FillRect(screen.canvas, grey, grey, grey, 416, 32, 512, 512);
        benchmark::ClobberMemory();
        grey ^= 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(BM_FillRect512x512)->Unit(benchmark::kMicrosecond);

void BM_Memset512x512_Baseline(benchmark::State& state) {
    static Buffer buffer(std::size_t{512} * 512 * 4);
    MemsetBaseline(state, buffer);
}
BENCHMARK(BM_Memset512x512_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
