// How well the score tells palettes from the other things a ROM holds:
// generated ROMs mixing palettes with 68000 code, 4-bit tiles, text and
// padding, scanned at the default minimum. A run is a true find when it
// overlaps a palette. Prints the precision and recall at score 50 (the
// figures in the README) and holds them above a floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "core/search/PaletteScan.h"

namespace {

// Builds byte streams whose palette positions are known, scans them and compares the runs with
// those positions. MakeMix appends randomly chosen blocks to one buffer and notes the range of
// each palette block; the test then counts overlaps in both directions, runs against ranges for
// precision and ranges against runs for recall. The generators share one random engine, so adding
// or moving a single draw changes everything generated after it for that seed.
struct Mix {
    std::vector<std::uint8_t> bytes;
    // Half-open: the second offset is one past the last palette byte. One range holds one to four
    // palettes back to back, 32 to 128 bytes.
    std::vector<std::pair<std::int64_t, std::int64_t>> palettes;  // byte ranges
};

void Word(std::vector<std::uint8_t>& b, std::uint16_t w) {
    b.push_back(std::uint8_t(w >> 8));
    b.push_back(std::uint8_t(w));
}

std::uint16_t Colour(int r, int g, int b) {
    // Clamping lets callers step past either end of the scale: Colour(7, 0, 9) gives 0x000E |
    // 0x0E00 = 0x0E0E, with no spill into other bits.
    return std::uint16_t((std::clamp(r, 0, 7) << 1) | (std::clamp(g, 0, 7) << 5) | (std::clamp(b, 0, 7) << 9));
}

// A palette as artists make them: black, then ramps of a few hues from dark to light.
void Palette(std::mt19937& rng, std::vector<std::uint8_t>& b) {
    Word(b, rng() % 3 ? 0x0000 : Colour(rng() % 8, rng() % 8, rng() % 8));
    int left = 15;
    while (left > 0) {
        // Ramps are 3 to 7 colours long, but the last is cut to what is left, so a palette has
        // exactly 16 words.
        const int n = std::min(left, 3 + int(rng() % 5));
        const int r = rng() % 8, g = rng() % 8, bl = rng() % 8;
        for (int i = 0; i < n; ++i) {
            // Centres the ramp on its base colour. With n = 5 and r = 1, lift runs from -2 to 2
            // and red becomes 0, 0, 1, 2, 3, so clamped ends can repeat a level.
            const int lift = i - n / 2;
            Word(b, Colour(r + lift, g + lift, bl + lift));
        }
        left -= n;
    }
}

void Code(std::mt19937& rng, std::vector<std::uint8_t>& b, int words) {
    static const std::uint16_t ops[] = {0x4E75, 0x4E71, 0x2F00, 0x303C, 0x41F9, 0x0C40, 0x6700, 0x6600, 0x4A40,
                                        0x3200, 0xD040, 0x0240, 0x43F9, 0x3018, 0x51C8, 0x4EB9, 0x4E90, 0x2200,
                                        0x7000, 0x7200, 0x33FC, 0x23FC, 0x0000, 0x0002, 0x00FF, 0x0010, 0xE548};
    // A quarter of the words are small even values, and half of those fit the 0x0EEE bit pattern
    // of Colour, as do listed words such as 0x0240. Code therefore contains colour-like words that
    // the score has to tell apart.
    for (int i = 0; i < words; ++i) Word(b, rng() % 4 ? ops[rng() % std::size(ops)] : std::uint16_t(rng() & 0x00FE));
}

void Tiles(std::mt19937& rng, std::vector<std::uint8_t>& b, int tiles) {
    const int inks[3] = {int(rng() % 16), int(rng() % 16), int(rng() % 16)};
    for (int t = 0; t < tiles; ++t)
        for (int row = 0; row < 8; ++row) {
            std::uint32_t line = 0;
            // The leftmost pixel ends in the top four bits after eight shifts. About two pixels in
            // three are 0 outright, and an ink may be 0 too.
            for (int x = 0; x < 8; ++x) line = line << 4 | (rng() % 3 == 0 ? inks[rng() % 3] : 0);
            Word(b, std::uint16_t(line >> 16));
            Word(b, std::uint16_t(line));
        }
}

void Text(std::mt19937& rng, std::vector<std::uint8_t>& b) {
    static const char* lines[] = {"PRESS START BUTTON", "GAME OVER",   "(C) 1993 SOME COMPANY",
                                  "stage 1-2 clear!",   "CONTINUE? 9", "HIGH SCORE  0000000"};
    const std::string s = lines[rng() % std::size(lines)];
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    // Keeps the buffer even, as the other blocks do, so palettes start on word boundaries: 18
    // characters and the terminator make 19 bytes, padded to 20.
    if (b.size() % 2) b.push_back(0);
}

Mix MakeMix(unsigned seed) {
    std::mt19937 rng(seed);
    Mix mix;
    auto& b = mix.bytes;
    // The size is tested between blocks only, so the last block is whole and a mix may exceed 256
    // KiB.
    while (b.size() < (1u << 18)) {
        switch (rng() % 6) {
        case 0: {
            const auto start = std::int64_t(b.size());
            const int lines = 1 + rng() % 4;
            for (int l = 0; l < lines; ++l) Palette(rng, b);
            mix.palettes.push_back({start, std::int64_t(b.size())});
            break;
        }
        case 1: Code(rng, b, 20 + rng() % 400); break;
        case 2: Tiles(rng, b, 1 + rng() % 40); break;
        case 3: Text(rng, b); break;
        case 4: b.insert(b.end(), 2 * (1 + rng() % 256), rng() % 2 ? 0x00 : 0xFF); break;
        case 5: Code(rng, b, 4 + rng() % 40); break;
        }
    }
    return mix;
}

TEST(ScorePrecision, GeneratedRomMixes) {
    int found = 0, trueFound = 0, palettes = 0, covered = 0, runs = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Mix mix = MakeMix(seed);
        const auto all = ScanBytes(mix.bytes, {});
        runs += int(all.size());
        auto overlaps = [&](const PaletteRun& r, std::pair<std::int64_t, std::int64_t> p) {
            // Length counts words, hence the doubling. Ends are exclusive: a run at 100 of length
            // 16 ends at 132 and does not overlap a palette starting there. Overlap is enough
            // because zero padding beside a palette can lengthen its run.
            return r.address < p.second && r.address + 2 * r.length > p.first;
        };
        for (const auto& r : all) {
            if (r.score < 50) continue;
            ++found;
            for (const auto& p : mix.palettes)
                if (overlaps(r, p)) {
                    ++trueFound;
                    // A run that spans several palette ranges still counts as one true find.
                    break;
                }
        }
        for (const auto& p : mix.palettes) {
            ++palettes;
            for (const auto& r : all)
                if (r.score >= 50 && overlaps(r, p)) {
                    ++covered;
                    break;
                }
        }
    }
    // If nothing scores 50, precision is 0.0 / 0, a NaN, which fails the floor below.
    const double precision = double(trueFound) / found, recall = double(covered) / palettes;
    std::printf(
        "runs %d, scored >= 50: %d, of which palettes: %d (precision %.3f); palettes %d, found %d (recall %.3f)\n",
        runs, found, trueFound, precision, palettes, covered, recall);
    EXPECT_GE(precision, 0.95);
    EXPECT_GE(recall, 0.95);
}

}  // namespace
