#include "core/words/WordAccess.h"

#include <cstring>

namespace {

constexpr std::size_t BlockBytes = 16;

// Sixteen bytes at a time through a local array: the fixed inner loop lets
// the compiler turn each block into one vector load, two shifts, an or and a
// store, with no alignment or aliasing questions about the buffer.
void SwapBlocks(std::uint8_t* data, std::size_t blocks) {
    for (std::size_t i = 0; i < blocks; ++i) {
        std::uint16_t w[BlockBytes / 2];
        std::memcpy(w, data + BlockBytes * i, BlockBytes);
        for (std::uint16_t& x : w) x = SwapBytes(x);
        std::memcpy(data + BlockBytes * i, w, BlockBytes);
    }
}

}  // namespace

void SwapBytePairs(std::uint8_t* data, std::int32_t words) {
    if (words <= 0) return;
    const std::size_t bytes = 2 * static_cast<std::size_t>(words);
    const std::size_t blocks = bytes / BlockBytes;
    SwapBlocks(data, blocks);
    for (std::size_t a = blocks * BlockBytes; a < bytes; a += 2) {
        const std::uint8_t high = data[a];
        data[a] = data[a + 1];
        data[a + 1] = high;
    }
}
