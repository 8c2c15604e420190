/*
 * Checks the functions that read, write and rearrange 16-bit words held high byte first in byte
 * data. Reads and writes are cut to the whole words that fit, and an address outside the data
 * yields nothing. WriteWords returns the range it really wrote, which ReadWords can take to fetch
 * the same words again. The remaining tests cover a listing's starting buffer, the cut of a paste
 * at the palette's end, and swaps and reversals in place.
 */
#include "core/palette/WordEdits.h"

#include <gtest/gtest.h>

#include "core/palette/PaletteLength.h"

#include <cstdint>
#include <vector>

namespace {

using Words = std::vector<std::uint16_t>;
using Bytes = std::vector<std::uint8_t>;

TEST(ReadWords, HighByteFirstAndNeverPastTheData) {
    // Seven bytes, so the last can start no word from an even address, while from address 1 the
    // pairs come out even and end exactly at the data's end.
    const Bytes data = {0x0E, 0x42, 0x01, 0x23, 0xAB, 0xCD, 0x77};
    const struct {
        const char* name;
        std::int64_t address;
        std::int32_t count;
        Words words;
    } cases[] = {
        {"all whole words", 0, 3, {0x0E42, 0x0123, 0xABCD}},
        {"an odd address pairs bytes across words", 1, 2, {0x4201, 0x23AB}},
        {"cut at the end", 4, 5, {0xABCD}},
        {"the odd last byte starts no word", 6, 1, {}},
        {"at the end", 7, 1, {}},
        {"past the end", 9, 1, {}},
        {"before the start", -2, 2, {}},
        {"no count", 0, 0, {}},
        {"a negative count", 0, -1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadWords(data, c.address, c.count), c.words) << c.name;
}

TEST(WriteWords, WritesHighByteFirstAndReportsTheRange) {
    // Each byte holds its own index, so a byte written in the wrong place, or one disturbed beside
    // the range, shows up in the comparison. The odd size leaves byte 8 over: two words at 6 are
    // cut to one, and 8 stays.
    const Bytes before = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* name;
        std::int64_t address;
        Words words;
        // The address as it was asked for, even when it lies outside the data, then the number of
        // words written. A write at -2 reports {-2, 0} and does not skip ahead to its second word,
        // which would fit at 0.
        WordRange written;
        Bytes after;
    } cases[] = {
        {"one word", 2, {0xABCD}, {2, 1}, {0, 1, 0xAB, 0xCD, 4, 5, 6, 7, 8}},
        {"an odd address", 1, {0xABCD, 0x1234}, {1, 2}, {0, 0xAB, 0xCD, 0x12, 0x34, 5, 6, 7, 8}},
        {"cut at the end", 6, {0xAAAA, 0xBBBB}, {6, 1}, {0, 1, 2, 3, 4, 5, 0xAA, 0xAA, 8}},
        {"the last byte takes no word", 8, {0xAAAA}, {8, 0}, before},
        {"past the end", 10, {0xAAAA}, {10, 0}, before},
        {"before the start", -2, {0xAAAA, 0xBBBB}, {-2, 0}, before},
        {"nothing to write", 0, {}, {0, 0}, before},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, since WriteWords changes the data in place.
        Bytes data = before;
        EXPECT_EQ(WriteWords(data, c.address, c.words), c.written) << c.name;
        EXPECT_EQ(data, c.after) << c.name;
    }
}

// What an undo record needs: the range written, its words before and after.
TEST(WriteWords, TheRangeWrittenReadsBackAsTheNewWords) {
    Bytes data(64, 0x11);
    const Words words = {0x0E00, 0x00E0, 0x000E};
    const WordRange range = WriteWords(data, 10, words);
    // Reads with the returned range rather than the requested one, so a wrong address or count in
    // the result fails here too.
    EXPECT_EQ(ReadWords(data, range.address, range.words), words);
}

TEST(FreshListingBuffer, TheWordsOrSixtyFourZeroWords) {
    const struct {
        const char* name;
        Words words;
        // Two bytes for each word given. With no words the buffer is not empty but holds 2 *
        // MaxPaletteLength zero bytes.
        Bytes buffer;
    } cases[] = {
        {"one word", {0x0E42}, {0x0E, 0x42}},
        {"three words, high byte first", {0x0002, 0xF111, 0x0EEE}, {0x00, 0x02, 0xF1, 0x11, 0x0E, 0xEE}},
        {"no words", {}, Bytes(2 * MaxPaletteLength, 0)},
    };
    for (const auto& c : cases) {
        const ByteArray buffer = FreshListingBuffer(c.words);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), c.buffer) << c.name;
    }
    const Words full(MaxPaletteLength, 0x0ACE);
    // Asks for one word more than was put in. ReadWords stops at the end of the data, so equality
    // also shows that a full buffer has no extra word.
    EXPECT_EQ(ReadWords(FreshListingBuffer(full), 0, MaxPaletteLength + 1), full);
}

TEST(PasteCount, CutAtThePalettesEnd) {
    const struct {
        // Counted in words, with first as an index into the palette: 4 copied at 13 of 16 leaves
        // room for 16 - 13 = 3. When first equals length, nothing is pasted.
        std::int32_t copied, first, length, count;
    } cases[] = {
        {4, 0, 16, 4}, {4, 12, 16, 4}, {4, 13, 16, 3}, {4, 15, 16, 1}, {64, 0, 64, 64}, {64, 1, 1, 0}, {0, 0, 16, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteCount(c.copied, c.first, c.length), c.count)
            << c.copied << " words at " << c.first << " of " << c.length;
}

TEST(SpanEdits, SwapEndsAndReverse) {
    const struct {
        const char* name;
        Words words, swapped, reversed;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"one word", {1}, {1}, {1}},
        {"two words", {1, 2}, {2, 1}, {2, 1}},
        {"odd length keeps the middle", {1, 2, 3, 4, 5}, {5, 2, 3, 4, 1}, {5, 4, 3, 2, 1}},
        {"even length", {1, 2, 3, 4}, {4, 2, 3, 1}, {4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        // Both edits work in place, so each gets its own copy of the row's words.
        Words swapped = c.words, reversed = c.words;
        SwapEnds(swapped);
        ReverseWords(reversed);
        EXPECT_EQ(swapped, c.swapped) << c.name;
        EXPECT_EQ(reversed, c.reversed) << c.name;
    }
}

}  // namespace
