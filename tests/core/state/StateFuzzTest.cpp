// Seeded damage to save states of every format, built and real: every
// result is a whole video state or a StateError, never a crash, a hang or a
// read outside the buffer (the same tests run under the address and UB
// sanitizers; tools/fuzz-long.sh runs them longer).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "core/FixtureData.h"
#include "core/state/SaveState.h"
#include "core/state/StateBuilders.h"
#include "core/state/StateError.h"

namespace {

using namespace state_test;

// CROMLET_FUZZ_RUNS scales every round count below; its default, 200, keeps them as written.
int Rounds(long long asWritten) {
    const char* text = std::getenv("CROMLET_FUZZ_RUNS");
    const long long runs = text && *text ? std::strtoll(text, nullptr, 0) : 200;
    return static_cast<int>(std::clamp<long long>(asWritten * runs / 200, 1, INT_MAX));
}

// A blastem state whose video chip holds 1 KiB of video memory and stops
// after its colour memory.
Bytes SmallBlastemState() {
    Bytes video = {3, 1};  // version, 1 KiB of video memory
    video.resize(2 + 1024, 0xA5);
    PutWords(video, Cram(), false);
    return BlastemState({{1, Bytes(20, 0x68)}, {3, video}, {4, Bytes(30, 1)}});
}

// A part is whole or named missing, never read in part.
void ExpectSound(const VideoState& video) {
    ASSERT_FALSE(video.format.empty());
    ASSERT_EQ(video.cram.size(), ColourMemoryWords);
    const auto named = [&](const char* part) {
        return std::find(video.missing.begin(), video.missing.end(), part) != video.missing.end();
    };
    ASSERT_EQ(video.vram.size(), named(VideoMemoryPart) ? 0 : VideoMemoryBytes);
    ASSERT_EQ(video.vsram.size(), named(ScrollMemoryPart) ? 0 : ScrollMemoryWords);
    ASSERT_EQ(video.registers.size(), named(VideoRegistersPart) ? 0 : VideoRegisterCount);
}

void ReadSafely(const Bytes& bytes) {
    try {
        ExpectSound(ReadVideoState(bytes));
    } catch (const StateError&) {}
}

class StateFuzz : public testing::Test {
protected:
    std::mt19937 random{0xC4A3};

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    // A few bytes set at random; lengths and names are where readers go wrong,
    // so a byte often becomes 0, 0xFF or a small count.
    Bytes Damaged(Bytes bytes) {
        const std::size_t changes = 1 + Below(4);
        for (std::size_t i = 0; i < changes && !bytes.empty(); ++i) {
            static const std::uint8_t favourites[] = {0, 1, 0x7F, 0x80, 0xFF, 4, 32, 128, 64};
            bytes[Below(bytes.size())] =
                Below(2) ? favourites[Below(std::size(favourites))] : static_cast<std::uint8_t>(Below(256));
        }
        if (Below(4) == 0) bytes.resize(Below(bytes.size() + 1));
        return bytes;
    }
};

// Hostile states of each kind, read as they are: the seeds the damage starts from.
std::vector<Bytes> HostileSeeds() {
    Bytes lyingLength = TypicalBlastemState();
    std::fill_n(lyingLength.begin() + TypicalVideoAt - 4, 4, 0xFF);  // the video section claims 4 GiB
    Bytes noVideoMemory = BlastemState({{3, BlastemVideoSection(Cram(), 3, 0)}});
    Section vdpCramOnly = VdpSection(Cram());
    vdpCramOnly.variables = {vdpCramOnly.variables[2]};
    Bytes wrongMagic = GstState(Cram());
    wrongMagic[0] = 'g';
    return {
        SmallBlastemState(),
        TypicalBlastemState(),
        Cut(TypicalBlastemState(), TypicalVideoAt + 2 + 65536 + 200),  // cut inside the vertical-scroll memory
        lyingLength,
        noVideoMemory,
        BlastemState({{3, BlastemVideoSection(Cram(), 0)}}),
        GstState(Cram()),
        Cut(GstState(Cram()), 0x192),
        wrongMagic,
        MednafenState(TypicalSections(Cram())),
        MednafenState({VdpSection(Cram(), true)}, 1, 1, true),
        Gzip(MednafenState({vdpCramOnly})),
        Gzip(MednafenState(TypicalSections(Cram()))),
    };
}

TEST_F(StateFuzz, HostileSeedsGiveAWholeStateOrAnError) {
    for (const Bytes& seed : HostileSeeds()) ReadSafely(seed);
}

TEST_F(StateFuzz, DamagedStatesOfEveryKind) {
    const std::vector<Bytes> seeds = HostileSeeds();
    for (int round = 0; round < Rounds(3000); ++round) ReadSafely(Damaged(seeds[std::size_t(round) % seeds.size()]));
}

TEST_F(StateFuzz, DamagedRealStates) {
    const std::vector<Bytes> seeds = {fixture::Fixture("palettes.state"), fixture::Fixture("palettes.gs0"),
                                      fixture::Fixture("palettes.mc0")};
    for (int round = 0; round < Rounds(600); ++round) ReadSafely(Damaged(seeds[std::size_t(round) % seeds.size()]));
}

TEST_F(StateFuzz, DamagedGzipData) {
    const Bytes gz = Gzip(MednafenState(TypicalSections(Cram())));
    for (int round = 0; round < Rounds(1500); ++round) {
        Bytes bytes = Damaged(gz);
        // Keep the gzip magic most of the time, so the damage reaches zlib and the walk.
        if (bytes.size() >= 3 && Below(8) != 0) std::copy_n(gz.begin(), 3, bytes.begin());
        ReadSafely(bytes);
    }
}

}  // namespace
