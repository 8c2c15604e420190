// Colour memory from save states built in the test after their layout, and
// from raw dumps; truncated and hostile states.
#include "core/formats/CramDump.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

Words Cram() {
    Words words(64);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>((i * 0x0222 + 0x0024) & 0x0EEE);
    return words;
}

void Put(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Append(Bytes& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

// The video chip's section: version, video memory size in KiB, the video
// memory, the colour memory high byte first, then the rest of the chip.
Bytes VideoSection(const Words& cram, int videoKiB = 64) {
    Bytes section(2 + std::size_t(videoKiB) * 1024, 0xA5);
    section[0] = 2;
    section[1] = static_cast<std::uint8_t>(videoKiB);
    for (std::uint16_t word : cram) Put(section, word, 2);
    section.resize(section.size() + 80 + 40, 0x5A);  // scroll memory and registers
    return section;
}

struct Section {
    std::uint16_t id;
    Bytes payload;
};

Bytes BlastemState(const std::vector<Section>& sections) {
    Bytes state;
    Append(state, std::string_view("BLSTSZ\x01\x07", 8));
    for (const Section& s : sections) {
        Put(state, s.id, 2);
        Put(state, s.payload.size(), 4);
        for (std::uint8_t byte : s.payload) state.push_back(byte);
    }
    return state;
}

Bytes TypicalBlastemState() {
    return BlastemState({{1, Bytes(90, 0x68)}, {2, Bytes(8222, 0x80)}, {3, VideoSection(Cram())}, {4, Bytes(400, 1)}});
}

Bytes GstState(const Words& cram) {
    Bytes state;
    Append(state, std::string_view("GST\x40\xE0", 5));
    state.resize(0x112, 0);
    for (std::uint16_t word : cram) {
        state.push_back(static_cast<std::uint8_t>(word));
        state.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    state.resize(0x22478, 0x33);
    return state;
}

Bytes Cut(const Bytes& bytes, std::size_t length) { return {bytes.begin(), bytes.begin() + std::ptrdiff_t(length)}; }

std::string Error(const Bytes& bytes) {
    try {
        ReadCramDump(bytes);
    } catch (const CramDumpError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ReadCramDump, BlastemStateWalksTheSectionsToTheVideoChip) {
    for (const Bytes& state : {TypicalBlastemState(), BlastemState({{3, VideoSection(Cram())}}),
                               BlastemState({{3, VideoSection(Cram(), 128)}}),
                               BlastemState({{0, {}}, {7, Bytes(3)}, {3, VideoSection(Cram(), 0)}})}) {
        ASSERT_TRUE(IsSaveState(state));
        const std::vector<CramReading> readings = ReadCramDump(state);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].source, "blastem state");
        EXPECT_EQ(readings[0].words, Cram());
    }
}

TEST(ReadCramDump, GstStateHoldsTheWordsLowByteFirstAt0x112) {
    const Bytes state = GstState(Cram());
    ASSERT_TRUE(IsSaveState(state));
    const std::vector<CramReading> readings = ReadCramDump(state);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].source, "GST state");
    EXPECT_EQ(readings[0].words, Cram());
    // Only the colour memory has to be there.
    EXPECT_EQ(ReadCramDump(Cut(state, 0x192))[0].words, Cram());
}

TEST(ReadCramDump, RawDumpsAreReadInBothByteOrders) {
    const Bytes dump = {0x0E, 0xEE, 0x00, 0x0E};
    EXPECT_FALSE(IsSaveState(dump));
    const std::vector<CramReading> readings = ReadCramDump(dump);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].source, "raw, big-endian");
    EXPECT_EQ(readings[0].words, (Words{0x0EEE, 0x000E}));
    EXPECT_EQ(readings[1].source, "raw, little-endian");
    EXPECT_EQ(readings[1].words, (Words{0xEE0E, 0x0E00}));
    EXPECT_EQ(ReadCramDump(Bytes(128, 0))[0].words.size(), 64u);
    EXPECT_EQ(ReadCramDump(Bytes(2, 0))[1].words.size(), 1u);
}

TEST(ReadCramDump, BadDumpsAndHostileStatesSayWhy) {
    Bytes hugeLength = BlastemState({{1, {}}});
    hugeLength[10] = hugeLength[11] = hugeLength[12] = hugeLength[13] = 0xFF;
    Bytes pastEnd = TypicalBlastemState();
    pastEnd.resize(8 + 6 + 90 + 6 + 100);
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {{}, "the dump is empty"},
        {Bytes(3, 0), "a raw colour memory dump has whole words; this one has 3 bytes"},
        {Bytes(130, 0),
         "not a save state this program knows, and too long for a raw colour memory dump (130 bytes, at most 128)"},
        {BlastemState({}), "blastem state: no video chip section"},
        {Bytes{'B', 'L', 'S', 'T', 'S', 'Z'}, "blastem state: the signature is cut short or unknown"},
        {Bytes{'B', 'L', 'S', 'T', 'S', 'Z', 9, 9, 0}, "blastem state: the signature is cut short or unknown"},
        {BlastemState({{1, Bytes(4)}, {2, {}}}), "blastem state: no video chip section"},
        {hugeLength, "blastem state: section 1 at byte 8 claims 4294967295 bytes, only 0 follow"},
        {pastEnd, "blastem state: section 2 at byte 104 claims 8222 bytes, only 100 follow"},
        {BlastemState({{3, {2}}}), "blastem state: the video chip's section ends before its header"},
        {BlastemState({{3, Bytes{2, 64, 0, 0}}}),
         "blastem state: the video chip's section (4 bytes) ends before its colour memory"},
        {BlastemState({{3, Bytes(2 + 255 * 1024, 255)}}),
         "blastem state: the video chip's section (261122 bytes) ends before its colour memory"},
        {Bytes{'G', 'S', 'T'}, "GST state of 3 bytes ends before the colour memory at 0x112"},
        {Cut(GstState(Cram()), 0x191), "GST state of 401 bytes ends before the colour memory at 0x112"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.bytes), c.error);
}

TEST(ReadCramDump, EveryTruncationOfAStateFailsCleanlyOrStillHoldsTheColours) {
    for (const Bytes& state : {TypicalBlastemState(), GstState(Cram())}) {
        // Every cut within the headers and around the colour memory, and a sample of the rest.
        for (std::size_t length = 0; length < state.size(); length += length < 600 ? 1 : 97) {
            const Bytes cut = Cut(state, length);
            try {
                const std::vector<CramReading> readings = ReadCramDump(cut);
                ASSERT_FALSE(readings.empty());
                if (IsSaveState(cut)) {
                    EXPECT_EQ(readings[0].words, Cram()) << "cut at " << length;
                }
            } catch (const CramDumpError&) {}
        }
    }
}

}  // namespace
