// Palettes found where the code points: the fixture ROM assembled from
// tests/fixtures/refs/pointers.s, and the split's rules on words made here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/search/PaletteStarts.h"
#include "core/search/PointedSplit.h"
#include "core/search/RomScan.h"
#include "core/words/ByteOrder.h"
#include "support/RefFixtures.h"
#include "support/TempFile.h"

namespace {

using Words = std::vector<std::uint16_t>;

std::vector<ScanRow> Rows(const std::string& path, bool little = false) {
    const InputFile input(path);
    RowScanOptions options;
    options.scan.littleEndian = little;
    std::vector<ScanRow> rows;
    ScanFileRows(input, options, [&](ScanRow&& row) { rows.push_back(std::move(row)); });
    return rows;
}

// Every palette reported (a row's or a table's entry): its length and referrers, by address.
std::map<std::int64_t, FoundPalette> Palettes(const std::vector<ScanRow>& rows) {
    std::map<std::int64_t, FoundPalette> out;
    for (const auto& row : rows)
        for (const auto& p : row.palettes) out[p.address] = p;
    return out;
}

TEST(PointedSplit, FixturePalettesFromTheirFirstWordWithTheirReferrers) {
    const RefFixture rom(CROMLET_FIXTURES_DIR, "pointers");
    const auto palettes = Palettes(Rows(rom.path));
    struct Want {
        const char* label;
        int plus;  // bytes after the label
        std::int32_t length;
        std::vector<std::int64_t> referrers;
    };
    const auto reset = rom.At("Reset"), table = rom.At("PalPointers");
    const Want wants[] = {
        {"PalPlayer", 0, 16, {reset}},  // lea PalPlayer(pc)
        // A table of pointers into one run of colours; the length word beside
        // each gives the embers' 8 colours.
        {"PalSky", 0, 16, {table}},
        {"PalGrass", 0, 16, {table + 8}},
        {"PalEmbers", 0, 8, {table + 16}},
        // The base of lines indexed by number, and each line, the one of
        // four colours and twelve $0000 too.
        {"PalLevels", 0, 16, {reset + 16}},
        {"PalLevels", 32, 16, {}},
        {"PalLevels", 64, 16, {}},
        {"PalLevels", 96, 16, {}},
        {"PalWater", 0, 16, {reset + 32}},   // movem.l PalWater(pc)
        {"PalPadded", 0, 16, {reset + 38}},  // three colours and a placeholder
        {"PalStray", 0, 16, {reset + 44}},   // $0FFF and others with stray bits
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(std::string(want.label) + "+" + std::to_string(want.plus));
        const auto it = palettes.find(rom.At(want.label) + want.plus);
        ASSERT_NE(it, palettes.end());
        EXPECT_EQ(it->second.length, want.length);
        EXPECT_EQ(std::vector<std::int64_t>(it->second.referrers.begin(), it->second.referrers.end()),
                  want.referrers);
    }
    EXPECT_EQ(palettes.size(), std::size(wants));
    // Read with each word's bytes swapped, the same palettes and referrers.
    std::vector<std::uint8_t> swapped = rom.bytes;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    const TempFile little(swapped);
    EXPECT_EQ(Palettes(Rows(little.path, true)), palettes);
}

TEST(PointedSplit, LengthWordsBesidePointers) {
    const RefFixture rom(CROMLET_FIXTURES_DIR, "pointers");
    const auto words = WordsFromBytes(rom.bytes, false);
    std::map<std::int64_t, std::int32_t> hints;
    for (const PaletteStart& s : FindPaletteStarts(FindReferences(words), words)) hints[s.address] = s.lengthHint;
    // Longs less one, as the copy loop counts: 7 is 16 words, 3 is 8.
    EXPECT_EQ(hints[rom.At("PalSky")], 16);
    EXPECT_EQ(hints[rom.At("PalGrass")], 16);
    EXPECT_EQ(hints[rom.At("PalEmbers")], 8);
    EXPECT_EQ(hints[rom.At("PalPlayer")], 0);  // lea: no length beside it
    // The two tile longs that read as $0130 point at one place: no table.
    EXPECT_EQ(hints.count(0x130), 0u);
}

const Words kRamp = {0x0000, 0x0200, 0x0400, 0x0620, 0x0820, 0x0A42, 0x0C42, 0x0E62,
                     0x0E64, 0x0E84, 0x0E86, 0x0EA6, 0x0EA8, 0x0ECA, 0x0EEC, 0x0EEE};
const Words kForest = {0x0240, 0x0020, 0x0040, 0x0062, 0x0282, 0x02A4, 0x04C6, 0x06E8,
                       0x0024, 0x0246, 0x0268, 0x048A, 0x06AC, 0x08CE, 0x0444, 0x0CEE};
// Tiles whose every word passes as a colour: a palette they are not.
const Words kTiles = {0x0111, 0x0111, 0x0131, 0x0111, 0x0000, 0x0330, 0x0000, 0x0330,
                      0x0111, 0x0111, 0x0131, 0x0111, 0x0000, 0x0330, 0x0000, 0x0330};

Words Join(std::initializer_list<Words> parts) {
    Words out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Words Cut(const Words& w, std::size_t from, std::size_t count) {
    return Words(w.begin() + std::ptrdiff_t(from), w.begin() + std::ptrdiff_t(from + count));
}

struct SplitCase {
    const char* name;
    Words words;
    std::vector<PointedStart> starts;
    std::vector<std::pair<std::int64_t, std::int32_t>> palettes;  // word index, length of each palette reported
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, PalettesWhereTheCodePoints) {
    const SplitCase& c = GetParam();
    std::vector<std::pair<std::int64_t, std::int32_t>> got;
    for (const ScanRow& row : SplitPointed(c.words, 0, c.starts))
        for (const FoundPalette& p : row.palettes) got.emplace_back(p.address / 2, p.length);
    EXPECT_EQ(got, c.palettes) << c.name;
}

const SplitCase kSplits[] = {
    {"the length beside the pointer ends the palette before colours that follow",
     Join({Cut(kRamp, 0, 8), kForest}), {{0, 8}}, {{0, 8}, {8, 16}}},
    {"two starts within a line: a palette each", Join({Cut(kRamp, 0, 10), Cut(kForest, 0, 12)}), {{0, 0}, {10, 0}},
     {{0, 10}, {10, 12}}},
    {"a base and lines of 16 after it: a table of every line", Join({kForest, kRamp, kForest, kTiles}), {{0, 0}},
     {{0, 16}, {16, 16}, {32, 16}}},
    {"the code points at a line of the table too", Join({kForest, kRamp, kForest}), {{0, 0}, {32, 0}},
     {{0, 16}, {16, 16}, {32, 16}}},
    {"a start inside a line ends the table", Join({kForest, kRamp, kForest}), {{0, 0}, {20, 0}},
     {{0, 16}, {16, 4}, {20, 16}, {36, 12}}},
    {"a start at tiles cuts nothing", Join({kRamp, kTiles, kForest}), {{16, 0}}, {{0, 16}, {32, 16}}},
    {"stray bits and placeholders where the code points",
     Join({{0x0000, 0x0FFF, 0x0CCC, 0x0AAA, 0x0888, 0x0F00, 0x00F0}, Words(9, 0x0E0E)}), {{0, 0}}, {{0, 16}}},
};
INSTANTIATE_TEST_SUITE_P(PointedSplit, Split, ::testing::ValuesIn(kSplits));

TEST(PointedSplit, WithoutStartsTheSplitIsTheRunsOwn) {
    // Nothing here points anywhere (no long falls in the file): the rows are
    // those of the scan piece by piece.
    const Words words = Join({{0xFFFF}, kRamp, kTiles, kTiles, {0xFFFF}, kForest, Cut(kRamp, 0, 6), {0xFFFF}});
    ASSERT_TRUE(FindPaletteStarts(FindReferences(words), words).empty());
    const TempFile file(BytesFromWords(words, false));
    const InputFile input(file.path);
    std::vector<ScanRow> streamed;
    ScanRows(input, RowScanOptions(), [&](ScanRow&& row) { streamed.push_back(std::move(row)); });
    const auto whole = Rows(file.path);
    ASSERT_EQ(whole.size(), streamed.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].address, streamed[i].address);
        EXPECT_EQ(whole[i].length, streamed[i].length);
        EXPECT_EQ(whole[i].palettes, streamed[i].palettes);
    }
}

}  // namespace
