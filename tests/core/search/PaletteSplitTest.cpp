// The palettes inside runs of colour words: tables found by their period and
// phase, short palettes between other data, and the data games keep beside
// palettes (byte tables, tiles, padding) kept apart and ranked below.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/search/PaletteSplit.h"
#include "core/search/PaletteStream.h"
#include "core/words/ByteOrder.h"
#include "support/TempFile.h"

namespace {

using Words = std::vector<std::uint16_t>;

Words Join(std::initializer_list<Words> parts) {
    Words out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// count palettes of length words as games keep them: ramps of a few hues
// whose first entries (skin, outline) every palette shares; with colour 0
// first when clear is set.
Words PaletteTable(int count, int length, bool clear, unsigned seed) {
    std::mt19937 random(seed);
    const Words shared = {WordOfLevels(7, 5, 3), WordOfLevels(6, 4, 2), WordOfLevels(4, 2, 1), WordOfLevels(1, 1, 1)};
    Words out;
    for (int p = 0; p < count; ++p) {
        Words palette;
        if (clear) palette.push_back(0);
        for (auto w : shared) palette.push_back(w);
        const int r = int(random() % 4), g = int(random() % 4), b = int(random() % 4);
        for (int i = 0; int(palette.size()) < length; ++i)
            palette.push_back(
                WordOfLevels(std::min(7, r + i / 2), std::min(7, g + i / 2), std::min(7, b + (i + 1) / 2)));
        out.insert(out.end(), palette.begin(), palette.end());
    }
    return out;
}

// Bytes of small even values read as words: $0606, $0604, ...
Words ByteTable(int words, unsigned seed) {
    std::mt19937 random(seed);
    Words out;
    for (int i = 0; i < words; ++i) out.push_back(std::uint16_t((random() % 8) * 2 << 8 | (random() % 8) * 2));
    return out;
}

// 4-bit tiles whose words pass for colours: rows of 8 pixels in spans of
// even colours, the first pixel of each four clear, a row often the same as
// the one above.
Words Tiles(int tiles, unsigned seed) {
    std::mt19937 random(seed);
    Words out;
    for (int t = 0; t < tiles; ++t) {
        unsigned row[8] = {};
        for (int y = 0; y < 8; ++y) {
            if (y == 0 || random() % 2) {
                unsigned colour = (random() % 4) * 2;
                for (int x = 0; x < 8; ++x) {
                    if (random() % 3 == 0) colour = (random() % 4) * 2;
                    row[x] = x % 4 == 0 ? 0 : colour;
                }
            }
            for (int half = 0; half < 2; ++half)
                out.push_back(std::uint16_t(row[4 * half + 1] << 8 | row[4 * half + 2] << 4 | row[4 * half + 3]));
        }
    }
    return out;
}

Words NotColours(int count) { return Words(std::size_t(count), 0xFFFF); }

const ScanRow* RowAt(const std::vector<ScanRow>& rows, std::int64_t address) {
    for (const auto& row : rows)
        if (row.address == address) return &row;
    return nullptr;
}

int BestScore(const std::vector<ScanRow>& rows) {
    int best = 0;
    for (const auto& row : rows) best = std::max(best, row.score);
    return best;
}

TEST(PaletteSplit, TablesAreFoundWithEveryPaletteStart) {
    struct Case {
        const char* name;
        Words before;  // colour words in the same run ahead of the table
        int count, length;
        bool clear;
    };
    const Case cases[] = {
        {"21 of 16 from the run's start", {}, 21, 16, true},
        {"54 of 13 without colour 0", {}, 54, 13, false},
        {"8 of 16 after three words of another table", {0x0606, 0x0A04, 0x0200}, 8, 16, true},
        {"6 of 9 after a lone palette", PaletteTable(1, 16, true, 99), 6, 9, true},
        {"12 of 4", {}, 12, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Words table = PaletteTable(c.count, c.length, c.clear, 7);
        const auto rows = SplitRun(Join({c.before, table}), 0x2000);
        const ScanRow* row = RowAt(rows, 0x2000 + 2 * std::int64_t(c.before.size()));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, RowKind::Table);
        ASSERT_EQ(row->palettes.size(), std::size_t(c.count));
        EXPECT_EQ(row->length, std::int64_t(c.count) * c.length);
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(row->palettes[k].address, row->address + 2 * k * c.length);
            EXPECT_EQ(row->palettes[k].length, c.length);
        }
        EXPECT_GE(row->score, 60);
    }
}

TEST(PaletteSplit, PalettesRankAboveDataThatPassesForColours) {
    const int table = BestScore(SplitRun(PaletteTable(21, 16, true, 3), 0));
    struct Case {
        const char* name;
        Words words;
        bool allData;  // no row of it taken for palettes at all
    };
    // Tiles of two or three colours in spans can hold a line's worth of
    // words that would pass for a dark palette: they rank below, no more.
    const Case cases[] = {
        {"byte table", ByteTable(400, 5), true},
        {"tiles", Tiles(40, 6), false},
        {"padding with a few words", Join({Words(200, 0), {0x0222, 0x0444}, Words(100, 0)}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = SplitRun(c.words, 0);
        EXPECT_LT(BestScore(rows), table);
        if (c.allData)
            for (const auto& row : rows) EXPECT_EQ(row.kind, RowKind::Data) << std::hex << row.address;
    }
}

TEST(PaletteSplit, LinesOfARunComeApart) {
    // Four unrelated lines back to back, one with black inside, and a line
    // whose colour 0 is not black.
    const Words lines = {0x0EA6, 0x0ACE, 0x08AE, 0x068C, 0x046A, 0x0248, 0x0026, 0x022E, 0x000A, 0x0C64, 0x0842,
                         0x0EEE, 0x0000, 0x0ECA, 0x0EEC, 0x0222, 0x0000, 0x0200, 0x0400, 0x0620, 0x0820, 0x0A42,
                         0x0C42, 0x0E62, 0x0E64, 0x0E84, 0x0E86, 0x0EA6, 0x0EA8, 0x0ECA, 0x0EEC, 0x0EEE};
    const auto rows = SplitRun(lines, 0x100);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].palettes.size(), 2u);
    EXPECT_EQ(rows[0].palettes[1].address, 0x120);
    EXPECT_EQ(PaletteLengthAt(lines), 16);
    EXPECT_EQ(PaletteLengthAt(std::span(lines).subspan(16)), 16);
    EXPECT_EQ(PaletteLengthAt(std::span(lines).first(7)), 7);
}

TEST(PaletteSplit, BlackAfterTheClearColourStartsNoLater) {
    // Lines whose colour 0 is followed by black ($0000 twice), back to back
    // and alone: found from their first word, not the word after.
    const Words line1 = {0x0000, 0x0000, 0x0408, 0x002A, 0x044C, 0x064E, 0x088E, 0x0CE4,
                         0x046C, 0x008E, 0x00AE, 0x00EE, 0x08EE, 0x0E0E, 0x0E2E, 0x0EEE};
    const Words line2 = {0x0000, 0x0000, 0x0840, 0x0A44, 0x0E62, 0x0EA0, 0x0AEA, 0x0E0E,
                         0x0804, 0x0A06, 0x0806, 0x0C08, 0x0E4A, 0x0846, 0x0E6A, 0x0EEE};
    struct Case {
        const char* name;
        Words words;
        std::vector<std::int64_t> starts;
    };
    const Case cases[] = {
        {"two lines", Join({line1, line2}), {0, 32}},
        {"one line", line2, {0}},
        {"after a word of data", Join({{0x0246}, line1}), {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> starts;
        for (const auto& row : SplitRun(c.words, 0))
            for (const auto& p : row.palettes) starts.push_back(p.address);
        EXPECT_EQ(starts, c.starts);
    }
}

// Rows of a whole file, the way the scan reads it.
std::vector<ScanRow> FileRows(const Words& words, bool odd = false) {
    const TempFile file(BytesFromWords(words, false));
    const InputFile input(file.path);
    RowScanOptions options;
    options.scan.odd = odd;
    std::vector<ScanRow> rows;
    ScanRows(input, options, [&](ScanRow&& row) { rows.push_back(std::move(row)); });
    return rows;
}

TEST(PaletteStream, ShortPalettesBetweenOtherDataAreFound) {
    const Words six = {0x0000, 0x0224, 0x0446, 0x0668, 0x088A, 0x0AAC};
    const Words words = Join({NotColours(5), six, NotColours(3), ByteTable(48, 1), NotColours(1), six, NotColours(2)});
    const auto rows = FileRows(words);
    std::vector<std::int64_t> palettes;
    for (const auto& row : rows)
        if (row.kind != RowKind::Data) palettes.push_back(row.address);
    EXPECT_EQ(palettes, (std::vector<std::int64_t>{10, 2 * (5 + 6 + 3 + 48 + 1)}));
}

TEST(PaletteStream, RowsComeInAddressOrderAcrossSplitWindows) {
    // A run longer than the split window: tiles, then a table across the
    // window's end; the rows are those of the run split whole.
    const Words tail = PaletteTable(40, 16, true, 11);
    const Words run = Join({Tiles(int(SplitWindowWords / 16) - 10, 2), tail});
    const auto rows = FileRows(Join({NotColours(1), run, NotColours(1)}));
    const auto whole = SplitRun(run, 2);
    ASSERT_FALSE(rows.empty());
    const ScanRow& last = rows.back();
    const ScanRow& want = whole.back();
    EXPECT_EQ(last.kind, RowKind::Table);
    EXPECT_EQ(last.address, want.address);
    EXPECT_EQ(last.palettes.size(), want.palettes.size());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].address, rows[i].address);
    // With odd addresses looked at too, the rows still come in address order.
    const auto both = FileRows(Join({NotColours(1), run, NotColours(1)}), true);
    for (std::size_t i = 1; i < both.size(); ++i) EXPECT_LE(both[i - 1].address, both[i].address);
}

}  // namespace
