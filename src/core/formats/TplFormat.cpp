#include "core/formats/TplFormat.h"

#include <algorithm>

#include "core/colour/ColourWord.h"

namespace {
constexpr std::size_t TplEntries = (TplSize - 4) / 3;
}

void PutTplEntries(TplRecord& tpl, std::span<const std::uint16_t> words, int mode) {
    tpl[0] = 'T';
    tpl[1] = 'P';
    tpl[2] = 'L';
    // Byte 3, the type, is left as it is: it is 0 and nothing writes it.
    const std::size_t count = std::min(words.size(), TplEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const RGB c = DisplayRGB(words[i], mode);
        tpl[4 + 3 * i] = c.red;
        tpl[5 + 3 * i] = c.green;
        tpl[6 + 3 * i] = c.blue;
    }
}
