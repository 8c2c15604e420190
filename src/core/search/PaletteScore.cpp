#include "core/search/PaletteScore.h"

#include <algorithm>
#include <cmath>

#include "core/colour/ColourWord.h"
#include "core/search/RunScore.h"

std::int32_t DistinctWords(std::span<const std::uint16_t> words) {
    // A palette's few words are compared with those before them: no copy, no
    // sort. Longer stretches mark each value in a table of all 65536.
    if (words.size() <= 24) {
        std::int32_t distinct = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            bool seen = false;
            for (std::size_t j = 0; j < i; ++j) seen |= words[j] == words[i];
            distinct += !seen;
        }
        return distinct;
    }
    std::vector<std::uint64_t> seen(65536 / 64, 0);
    std::int32_t distinct = 0;
    for (const std::uint16_t w : words) {
        std::uint64_t& bits = seen[w >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (w & 63);
        distinct += (bits & bit) == 0;
        bits |= bit;
    }
    return distinct;
}

namespace {

// Unused entries at a palette's end repeat one word (usually $0000): they say
// nothing for or against it.
std::span<const std::uint16_t> UsedWords(std::span<const std::uint16_t> words) {
    std::size_t used = words.size();
    while (used > 1 && words[used - 1] == words[used - 2]) --used;
    return words.first(used);
}

// The terms that need no sorting, multiplied: at most 1, and the score is
// at most 100 times it.
double Shape(std::span<const std::uint16_t> kept, std::size_t length) {
    const std::size_t used = kept.size();
    // Neighbours alike: tiles repeat a word for wider pixel groups, a palette
    // holds each colour once (black after the clear colour, $0000 twice, aside).
    int alike = 0;
    for (std::size_t i = 1; i < used; ++i) alike += kept[i] == kept[i - 1] && kept[i] != 0;
    const double unlike = std::max(0.0, 1.0 - 3.0 * double(alike) / double(used));
    // Returns to $0000 inside: tiles fall back to the clear colour between
    // pixel groups; a palette names black once, maybe twice.
    int returns = 0;
    for (std::size_t i = 1; i < used; ++i) returns += kept[i] == 0 && kept[i - 1] != 0;
    const double clear = returns == 0 ? 1.0 : returns == 1 ? 0.9 : 0.3;
    // Green: tables of small bytes ($0606, $0604, ...) and of small offsets
    // leave the green bits of every word clear; real palettes hardly ever do.
    const bool green = std::any_of(kept.begin(), kept.end(), [](std::uint16_t w) { return LevelOf(w, 1) != 0; });
    const double greenFactor = green ? 1.0 : 0.2;
    // Short palettes are found by chance more easily.
    const double shortness = std::min(1.0, 0.75 + 0.0625 * double(length - ShortestPalette));
    return unlike * clear * greenFactor * shortness;
}

}  // namespace

namespace {

// The terms that need a count of distinct words, given the shape's.
int ScoreKept(std::span<const std::uint16_t> kept, double shape) {
    const std::size_t used = kept.size();
    const std::int32_t distinct = DistinctWords(kept);
    // Variety: a palette rarely names a colour twice; tiles, spans of a few
    // pixel values, come back to the same words within a line's length.
    const double variety = std::clamp((double(distinct) / double(used) - 0.5) / 0.4, 0.0, 1.0);
    // Richness: most of the words are different colours.
    const double richness = std::min(1.0, double(distinct - 1) / double(std::min<std::size_t>(7, used - 1)));
    // Smoothness: palettes are built of ramps. Steps to or from $0000 do not
    // count: colour 0 is the clear colour, unrelated to its neighbours.
    int steps = 0, pairs = 0;
    for (std::size_t i = 1; i < used; ++i)
        if (kept[i] != 0 && kept[i - 1] != 0) {
            steps += LargestStep(kept[i - 1], kept[i]);
            ++pairs;
        }
    const double meanStep = pairs ? double(steps) / pairs : 2.0;
    const double smooth = std::clamp((5.0 - meanStep) / 4.0, 0.0, 1.0);
    const double score = 100.0 * richness * shape * (0.55 * variety + 0.45 * smooth);
    return int(std::lround(std::clamp(score, 0.0, 100.0)));
}

bool ShapeMayPass(double shape) { return std::lround(100.0 * shape) >= PaletteScoreFloor; }

}  // namespace

bool MayScoreAsPalette(std::span<const std::uint16_t> words) {
    const auto kept = UsedWords(words);
    return kept.size() >= std::size_t(ShortestPalette) && ShapeMayPass(Shape(kept, words.size()));
}

int ScorePalette(std::span<const std::uint16_t> words) {
    const auto kept = UsedWords(words);
    if (kept.size() < std::size_t(ShortestPalette)) return 0;
    return ScoreKept(kept, Shape(kept, words.size()));
}

int ScoreIfMayBePalette(std::span<const std::uint16_t> words) {
    const auto kept = UsedWords(words);
    if (kept.size() < std::size_t(ShortestPalette)) return -1;
    const double shape = Shape(kept, words.size());
    return ShapeMayPass(shape) ? ScoreKept(kept, shape) : -1;
}

int ScoreTable(std::span<const FoundPalette> palettes) {
    if (palettes.empty()) return 0;
    double sum = 0;
    for (const auto& p : palettes) sum += p.score;
    const double mean = sum / double(palettes.size());
    // Only palettes that look like palettes gain from their number.
    const double bonus = mean >= PaletteScoreFloor ? 4.0 * double(std::min<std::size_t>(palettes.size() - 1, 4)) : 0;
    return int(std::lround(std::min(100.0, mean + bonus)));
}
