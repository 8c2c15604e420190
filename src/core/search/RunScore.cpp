#include "core/search/RunScore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

void RunFeatures::Start(std::uint16_t word) {
    length = 1;
    changes = 0;
    steps = 0;
    zeroEntries = word == 0 ? 1 : 0;
    first = last = word;
    if (++mark == 0) {
        // Marks of 255 runs ago could pass for this run's.
        for (auto& s : seen) s = 0;
        mark = 1;
    }
    See(ColourIndex(word));
}

void RunFeatures::Append(const RunFeatures& next) {
    length += next.length;
    changes += next.changes + (next.first != last);
    steps += next.steps + LargestStep(last, next.first);
    // next counted its first word as a return to $0000; from $0000 it is none.
    zeroEntries += next.zeroEntries - ((next.first == 0) & (last == 0));
    for (std::size_t i = 0; i < sizeof seen; ++i)
        if (next.seen[i] == next.mark) seen[i] = mark;
    last = next.last;
}

std::int32_t RunFeatures::Distinct() const {
    std::int32_t n = 0;
    // Summed a byte at a time in stretches short enough not to overflow,
    // which the compiler turns into byte-wide vector adds.
    for (std::size_t at = 0; at < sizeof seen; at += 128) {
        std::uint8_t part = 0;
        for (std::size_t i = at; i < at + 128; ++i) part += seen[i] == mark;
        n += part;
    }
    // $0000 is known from zeroEntries, whether or not it was marked.
    return n - (seen[0] == mark) + (zeroEntries > 0);
}

int PaletteScore(const RunFeatures& run, std::int32_t distinct) {
    if (run.changes == 0) return 0;
    // Variety: a palette rarely names a colour twice, while tile data and
    // tables come back to the same few words again and again.
    const double variety = std::min(1.0, double(distinct) / double(run.changes + 1));
    // Smoothness: palettes are built of ramps, so the next colour is usually
    // a level or two away; unrelated words jump about 4 levels on average.
    const double meanStep = double(run.steps) / double(run.changes);
    const double smooth = std::clamp((5.0 - meanStep) / 4.0, 0.0, 1.0);
    // Richness: a palette holds several colours; two or three words between
    // stretches of padding do not make one.
    const double richness = std::min(1.0, double(distinct - 1) / 7.0);
    // Returns to $0000: sparse tiles fall back to the clear colour between
    // nearly every pixel group, a palette names black once or twice.
    const double zeroShare = double(run.zeroEntries) / double(run.changes + 1);
    const double clear = 1.0 - std::clamp(3.0 * (zeroShare - 0.07), 0.0, 1.0);
    const double score = 100.0 * richness * clear * (0.55 * variety + 0.45 * smooth);
    return static_cast<int>(std::lround(std::clamp(score, 0.0, 100.0)));
}
