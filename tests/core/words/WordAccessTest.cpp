/*
 * Checks the in-place exchange of byte pairs and the big-endian word access on small buffers. The
 * exchange is compared byte by byte with a copy taken beforehand, which catches writes past the
 * asked count as well as wrong swaps. Word reads and writes are tried at odd offsets too.
 */
#include "core/words/WordAccess.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Values run 1, 2, 3 and wrap from 255 to 0, so neighbouring bytes always differ and a missed swap
// shows.
std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// Every length around the 16-byte blocks, and unaligned starts: only the
// first `words` pairs change, the bytes after them never.
TEST(SwapBytePairs, ExchangesExactlyTheFirstWordsPairs) {
    for (std::size_t offset : {0, 1, 3}) {
        for (std::int32_t words = 0; words <= 41; ++words) {
            std::vector<std::uint8_t> bytes = Counting(offset + 2 * 41 + 5);
            const std::vector<std::uint8_t> before = bytes;
            SwapBytePairs(bytes.data() + offset, words);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                std::size_t from = i;
                // XOR with 1 names the partner within a pair: at offset 3, byte 5 is position 2,
                // which becomes 3, so its value comes from byte 6.
                if (i >= offset && i - offset < 2 * static_cast<std::size_t>(words)) from = offset + ((i - offset) ^ 1);
                ASSERT_EQ(bytes[i], before[from]) << "offset " << offset << " words " << words << " byte " << i;
            }
        }
    }
}

TEST(SwapBytePairs, TwiceIsNoChangeAndNegativeCountsDoNothing) {
    std::vector<std::uint8_t> bytes = Counting(1001);
    const std::vector<std::uint8_t> before = bytes;
    SwapBytePairs(bytes.data(), 500);
    EXPECT_NE(bytes, before);
    SwapBytePairs(bytes.data(), 500);
    EXPECT_EQ(bytes, before);
    SwapBytePairs(bytes.data(), -1);
    // INT32_MIN has no positive counterpart in 32 bits, so negating or doubling the count first
    // would overflow.
    SwapBytePairs(bytes.data(), INT32_MIN);
    EXPECT_EQ(bytes, before);
}

TEST(WordAt, HighByteFirstAtAnyOffset) {
    std::uint8_t bytes[5] = {0x0E, 0xEE, 0x12, 0x34, 0x56};
    EXPECT_EQ(ReadWordAt(bytes, 0), 0x0EEE);
    EXPECT_EQ(ReadWordAt(bytes, 1), 0xEE12);
    EXPECT_EQ(ReadWordAt(bytes, 3), 0x3456);
    WriteWordAt(bytes, 1, 0xF111);
    EXPECT_EQ(bytes[1], 0xF1);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[0], 0x0E);
    EXPECT_EQ(bytes[3], 0x34);
}

}  // namespace
