// Raw colour-memory dumps of any bytes in any layout: every result is a
// reading of the dump's words or a CramDumpError, never a crash or a read outside
// the buffer (the same tests run under the address and UB sanitizers).
// Damaged save states: core/state/StateFuzzTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "core/formats/CramDump.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// CROMLET_FUZZ_RUNS scales every round count below; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

class CramDumpFuzz : public testing::Test {
protected:
    std::mt19937 random{0xC4A3};

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
};

TEST_F(CramDumpFuzz, RawDumpsOfAnyBytesInAnyLayout) {
    for (int round = 0; round < Rounds(3000); ++round) {
        Bytes bytes(Below(131));
        // Small words half the time: those that fit the 9-bit layouts.
        const bool small = Below(2);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(small && i % 2 == std::size_t(round % 2) ? Below(2) : Below(256));
        try {
            for (const CramReading& r : ReadCramDump(bytes)) {
                ASSERT_EQ(r.words.size(), bytes.size() / 2);
                ASSERT_FALSE(r.source.empty());
            }
        } catch (const CramDumpError&) {}
        for (CramLayout layout : {CramLayout::Md, CramLayout::Bgr9, CramLayout::Rgb9}) {
            try {
                for (const CramReading& r : ReadCramDump(bytes, layout)) ASSERT_EQ(r.words.size(), bytes.size() / 2);
            } catch (const CramDumpError&) {}
            try {
                ASSERT_EQ(ReadRawCram(bytes, layout, std::nullopt).words.size(), bytes.size() / 2);
            } catch (const CramDumpError&) {}
        }
    }
}

}  // namespace
