/*
 * Gives the tests two views of the same data: a fixture file's raw bytes, and the colour words
 * expected in colour memory once the ROM has loaded them. The words are written out by hand as
 * four lines of 16 and joined in loading order, so they serve as an expectation independent of any
 * parser.
 */
#pragma once
// The fixture ROM's files (tests/fixtures) and the colour memory it loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixture {

// A file that cannot be opened fails the test but does not stop it: the caller goes on with an
// empty vector.
inline std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream file(std::string(CROMLET_FIXTURES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    // Stream buffer iterators copy every byte; formatted reading would skip those that look like
    // white space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using Words = std::vector<std::uint16_t>;

// The four lines the ROM loads: the ramp, skin and sky, 0222 and fire, stone.
inline const Words Ramp = {0x0000, 0x0200, 0x0400, 0x0620, 0x0820, 0x0A42, 0x0C42, 0x0E62,
                           0x0E64, 0x0E84, 0x0E86, 0x0EA6, 0x0EA8, 0x0ECA, 0x0EEC, 0x0EEE};
inline const Words Skin = {0x0EA6, 0x0ACE, 0x08AE, 0x068C, 0x046A, 0x0248, 0x0026, 0x022E,
                           0x000A, 0x0C64, 0x0842, 0x0EEE, 0x0000, 0x0ECA, 0x0EEC, 0x0222};
inline const Words Fire = {0x0222, 0x0002, 0x0004, 0x0006, 0x0008, 0x002A, 0x002C, 0x004E,
                           0x006E, 0x008E, 0x02AE, 0x04CE, 0x06EE, 0x0AEE, 0x0EEE, 0x0888};
inline const Words Stone = {0x0422, 0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC,
                            0x0EEE, 0x0446, 0x0668, 0x088A, 0x0644, 0x0866, 0x004C, 0x00AE};

// 64 words, line n starting at index 16 * n: word 32 is the first of Fire, 0x0222. Changing the
// order of the lines moves every index.
inline Words Cram() {
    Words words;
    for (const Words* line : {&Ramp, &Skin, &Fire, &Stone}) words.insert(words.end(), line->begin(), line->end());
    return words;
}

}  // namespace fixture
