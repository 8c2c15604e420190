// IPS and BPS patches applied by appliers written apart from the makers:
// every edit must come back byte for byte, through the awkward places of
// each format (offset 0, the end, a grown or shrunk file, records longer
// than a record holds, the IPS offset that reads "EOF").
#include <gtest/gtest.h>

#include <random>

#include "core/patch/Bps.h"
#include "core/patch/Ips.h"
#include "support/PatchAppliers.h"

namespace {

using appliers::Bytes;

Bytes Random(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes With(Bytes bytes, std::size_t at, const Bytes& put) {
    if (bytes.size() < at + put.size()) bytes.resize(at + put.size());
    std::copy(put.begin(), put.end(), bytes.begin() + std::ptrdiff_t(at));
    return bytes;
}

Bytes Edits(Bytes bytes, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = random() % bytes.size();
        const std::size_t length = std::min<std::size_t>(1 + random() % 40, bytes.size() - at);
        const bool fill = random() % 3 == 0;  // a run of one byte now and then
        for (std::size_t k = 0; k < length; ++k) bytes[at + k] = static_cast<std::uint8_t>(fill ? 0xA5 : random());
    }
    return bytes;
}

struct Case {
    const char* what;
    Bytes original, edited;
};

std::vector<Case> Cases() {
    const Bytes base = Random(70000, 1);
    const std::size_t eof = ips::kEofOffset;
    const Bytes big = Random(eof + 100, 2);
    return {
        {"the same file", base, base},
        {"both empty", {}, {}},
        {"from nothing", {}, Random(300, 3)},
        {"to nothing", base, {}},
        {"first byte", base, With(base, 0, {std::uint8_t(base[0] ^ 1)})},
        {"last byte", base, With(base, base.size() - 1, {std::uint8_t(base.back() ^ 1)})},
        {"grown by zeros", base, With(base, base.size(), Bytes(1000, 0))},
        {"grown and edited", base, With(Edits(base, 5, 4), base.size(), Random(77, 5))},
        {"shrunk", base, Bytes(base.begin(), base.begin() + 1234)},
        {"shrunk and edited", base, Edits(Bytes(base.begin(), base.begin() + 5000), 9, 6)},
        {"random edits", base, Edits(base, 200, 7)},
        {"everything changed", base, Random(base.size(), 8)},
        {"a run longer than a record", base, With(base, 10, Bytes(70000 - 20, 0x77))},
        {"a run at the end", base, With(base, base.size() - 500, Bytes(500, 0x00))},
        {"changes a few bytes apart", base, With(With(base, 100, {0, 0}), 104, {0, 0})},
        {"moved data", base, With(Bytes(1000, 0x11), 1000, base)},
        {"change at the EOF offset", big, With(big, eof, {std::uint8_t(big[eof] ^ 1)})},
        {"changes up to the EOF offset", big, With(big, eof - 3, Random(4, 9))},
        {"run from the EOF offset", big, With(big, eof, Bytes(50, 0xEE))},
        {"run through the EOF offset", big, With(big, eof - 20, Bytes(50, 0xEE))},
        {"a record ending at the EOF offset", big, With(big, eof - 65535, Random(65535 + 10, 10))},
    };
}

TEST(Patch, IpsAppliesToTheEditedFile) {
    for (const Case& c : Cases()) {
        const Bytes patch = ips::MakePatch(c.original, c.edited);
        EXPECT_EQ(appliers::ApplyIps(c.original, patch), c.edited) << c.what;
    }
}

TEST(Patch, BpsAppliesToTheEditedFile) {
    for (const Case& c : Cases()) {
        const Bytes patch = bps::MakePatch(c.original, c.edited, c.what);
        EXPECT_EQ(appliers::ApplyBps(c.original, patch), c.edited) << c.what;
    }
}

// What each format is for: small patches for small edits.
TEST(Patch, SizesFollowTheEdit) {
    const Bytes base = Random(70000, 11);
    struct Size {
        const char* what;
        Bytes edited;
        std::size_t ips, bps;  // at most
    };
    const Size sizes[] = {
        // "PATCH", "EOF"; "BPS1", three sizes, 1 action, 3 CRCs
        {"the same file", base, 8, 4 + 3 * 3 + 3 + 12},
        // one run record; BPS: a byte then a copy of it
        {"a run of 1000", With(base, 500, Bytes(1000, 0x42)), 5 + 8 + 3, 40},
        // two changes three bytes apart: one record of five bytes
        {"close changes", With(With(base, 100, {0, 0}), 104, {0}), 5 + 5 + 5 + 3, 40},
        // the whole file shifted: the source copied from elsewhere
        {"moved", With(Random(300, 12), 300, base), 1u << 20, 300 + 50},
    };
    for (const Size& s : sizes) {
        EXPECT_LE(ips::MakePatch(base, s.edited).size(), s.ips) << s.what;
        EXPECT_LE(bps::MakePatch(base, s.edited).size(), s.bps) << s.what;
    }
}

TEST(Patch, IpsRefusesWhatItCannotExpress) {
    const std::size_t limit = ips::kOffsetLimit;
    struct Refusal {
        const char* what;
        Bytes original, edited;
    };
    const Bytes large(limit + 10, 0);
    const Refusal refusals[] = {
        {"a change past 16 MiB", large, With(large, limit, {1})},
        {"grown past a record beyond 16 MiB", Bytes(limit - 10, 0), Bytes(limit + 70000, 0)},
        {"shrunk to 16 MiB", With(large, limit + 9, {1}), Bytes(limit, 0)},
    };
    for (const Refusal& r : refusals) EXPECT_THROW(ips::MakePatch(r.original, r.edited), PatchError) << r.what;
    // Below the limit everything goes, a record reaching past it included.
    const Bytes edge(limit, 0);
    EXPECT_EQ(appliers::ApplyIps(edge, ips::MakePatch(edge, With(edge, limit - 1, {1}))), With(edge, limit - 1, {1}));
}

TEST(Patch, BpsNumbers) {
    struct Number {
        std::uint64_t value;
        Bytes bytes;
    };
    const Number numbers[] = {
        {0, {0x80}}, {127, {0xFF}}, {128, {0x00, 0x80}}, {16511, {0x7F, 0xFF}}, {16512, {0x00, 0x00, 0x80}},
    };
    for (const Number& n : numbers) {
        Bytes out;
        bps::PutNumber(out, n.value);
        EXPECT_EQ(out, n.bytes) << n.value;
    }
}

}  // namespace
