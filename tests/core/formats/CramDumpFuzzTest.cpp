// Seeded damage to save states and raw dumps: every result is a reading of
// at most 64 words or a CramDumpError, never a crash, a hang or a read
// outside the buffer (the same tests run under the address and UB sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "StateBuilders.h"
#include "core/formats/CramDump.h"

namespace {

using namespace state_test;

// CROMLET_FUZZ_RUNS scales every round count below; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

Bytes SmallBlastemState() {
    Bytes state;
    Append(state, std::string_view("BLSTSZ\x01\x07", 8));
    const auto section = [&](std::uint16_t id, const Bytes& data) {
        state.push_back(static_cast<std::uint8_t>(id >> 8));
        state.push_back(static_cast<std::uint8_t>(id));
        for (int i = 3; i >= 0; --i) state.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
        state.insert(state.end(), data.begin(), data.end());
    };
    section(1, Bytes(20, 0x68));
    Bytes video = {3, 1};  // version, 1 KiB of video memory
    video.resize(2 + 1024, 0xA5);
    for (std::uint16_t word : Cram()) video.insert(video.end(), {std::uint8_t(word >> 8), std::uint8_t(word)});
    section(3, video);
    section(4, Bytes(30, 1));
    return state;
}

// A read that either fails cleanly or gives sound readings.
void ReadSafely(const Bytes& bytes) {
    try {
        for (const CramReading& r : ReadCramDump(bytes)) {
            ASSERT_LE(r.words.size(), 64u);
            ASSERT_FALSE(r.source.empty());
        }
    } catch (const CramDumpError&) {}
}

class CramDumpFuzz : public testing::Test {
protected:
    std::mt19937 random{0xC4A3};

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    // A few bytes set at random; lengths and names are where readers go wrong,
    // so a byte often becomes 0, 0xFF or a small count.
    Bytes Damaged(Bytes bytes) {
        const std::size_t changes = 1 + Below(4);
        for (std::size_t i = 0; i < changes && !bytes.empty(); ++i) {
            static const std::uint8_t favourites[] = {0, 1, 0x7F, 0x80, 0xFF, 4, 32, 128};
            bytes[Below(bytes.size())] =
                Below(2) ? favourites[Below(std::size(favourites))] : static_cast<std::uint8_t>(Below(256));
        }
        if (Below(4) == 0) bytes.resize(Below(bytes.size() + 1));
        return bytes;
    }
};

TEST_F(CramDumpFuzz, DamagedStatesOfEveryKind) {
    const Bytes mednafen = MednafenState(TypicalSections(Cram()));
    const std::vector<Bytes> seeds = {mednafen, MednafenState({VdpSection(Cram(), true)}, 1, 1, true),
                                      SmallBlastemState(), Bytes(128, 0x0E)};
    Bytes gst = {'G', 'S', 'T', 0x40, 0xE0};
    gst.resize(0x192, 0x0E);
    for (int round = 0; round < Rounds(3000); ++round) {
        const Bytes& seed = round % 5 == 4 ? gst : seeds[std::size_t(round) % seeds.size()];
        ReadSafely(Damaged(seed));
    }
}

TEST_F(CramDumpFuzz, DamagedGzipData) {
    const Bytes gz = Gzip(MednafenState(TypicalSections(Cram())));
    for (int round = 0; round < Rounds(1500); ++round) {
        Bytes bytes = Damaged(gz);
        // Keep the gzip magic most of the time, so the damage reaches zlib and the walk.
        if (bytes.size() >= 3 && Below(8) != 0) std::copy_n(gz.begin(), 3, bytes.begin());
        ReadSafely(bytes);
    }
}

TEST_F(CramDumpFuzz, RawDumpsOfAnyBytesInAnyLayout) {
    for (int round = 0; round < Rounds(3000); ++round) {
        Bytes bytes(Below(131));
        // Small words half the time: those that fit the 9-bit layouts.
        const bool small = Below(2);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(small && i % 2 == std::size_t(round % 2) ? Below(2) : Below(256));
        ReadSafely(bytes);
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
