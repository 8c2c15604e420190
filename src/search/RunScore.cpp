#include "search/RunScore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

void RunFeatures::Start(std::uint16_t word) {
    length = 1;
    changes = 0;
    steps = 0;
    zeroEntries = word == 0 ? 1 : 0;
    last = word;
    if (++mark == 0) {
        // Marks of 255 runs ago could pass for this run's.
        for (auto& s : seen) s = 0;
        mark = 1;
    }
    See(ColourIndex(word));
}

// Without branches: in tile data the next word is as often equal as not.
void RunFeatures::Add(std::uint16_t word) {
    ++length;
    changes += word != last;
    zeroEntries += (word == 0) & (last != 0);
    const int dr = std::abs(int((word >> 1) & 7) - int((last >> 1) & 7));
    const int dg = std::abs(int((word >> 5) & 7) - int((last >> 5) & 7));
    const int db = std::abs(int((word >> 9) & 7) - int((last >> 9) & 7));
    steps += std::max({dr, dg, db});
    See(ColourIndex(word));
    last = word;
}

std::int32_t RunFeatures::Distinct() const {
    std::int32_t n = 0;
    for (auto s : seen) n += s == mark;
    return n;
}

int PaletteScore(const RunFeatures& run) {
    if (run.changes == 0) return 0;
    const std::int32_t distinct = run.Distinct();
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
