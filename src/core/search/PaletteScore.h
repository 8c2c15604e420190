#pragma once
// How much a few colour words look like one palette, judged on their own
// rather than as part of the run they were found in, and the rows the scan
// reports: palettes, tables of equal-length palettes, and other data.
#include <cstdint>
#include <span>
#include <vector>

// Games store palettes of 4 to 16 colours; fewer words say too little.
constexpr int ShortestPalette = 4;
// Below this score a stretch is reported as data rather than as a palette.
constexpr int PaletteScoreFloor = 30;

struct FoundPalette {
    std::int64_t address = 0;  // byte offset of the first word
    std::int32_t length = 0;   // words
    std::int32_t distinct = 0;
    int score = 0;
    // Where the code points at its first word (a file read whole as a ROM), in address order.
    std::vector<std::uint32_t> referrers;
    friend bool operator==(const FoundPalette&, const FoundPalette&) = default;
};

enum class RowKind { Palette, Table, Data, Run };

struct ScanRow {
    RowKind kind = RowKind::Data;
    std::int64_t address = 0;
    std::int64_t length = 0;  // words in all
    std::int32_t distinct = 0;
    int score = 0;
    // A palette's one entry, a table's palettes in order; none for data and runs.
    std::vector<FoundPalette> palettes;
    // Where the code points at the row's first word, as for a palette.
    std::vector<std::uint32_t> referrers;
};

// Different words among the given ones.
std::int32_t DistinctWords(std::span<const std::uint16_t> words);

// 0..100 for words taken as one palette (big-endian values, all colour words).
int ScorePalette(std::span<const std::uint16_t> words);

// False only when ScorePalette(words) is surely below PaletteScoreFloor;
// cheaper, as it sorts nothing.
bool MayScoreAsPalette(std::span<const std::uint16_t> words);

// ScorePalette(words) when MayScoreAsPalette(words), else -1; the terms
// both share are worked out once.
int ScoreIfMayBePalette(std::span<const std::uint16_t> words);

// A table's score from its palettes': their mean, raised a little for each
// palette after the first, as equal lengths that share colours are evidence
// no single palette gives.
int ScoreTable(std::span<const FoundPalette> palettes);
