#pragma once
// The reference fixtures of tests/fixtures/refs: a ROM assembled from NAME.s
// and its labels' addresses (NAME.json, written by tools/fixture_refs.py), so
// a test names places by label and no address is typed twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

struct RefFixture {
    std::string path;  // the ROM
    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::int64_t> labels;

    RefFixture(const std::string& folder, const std::string& name) : path(folder + "/refs/" + name + ".bin") {
        std::ifstream rom(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(rom), {});
        std::ifstream json(folder + "/refs/" + name + ".json");
        const std::string text(std::istreambuf_iterator<char>(json), {});
        static const std::regex entry(R"re("(\w+)": (\d+))re");
        for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
            labels[(*it)[1]] = std::stoll((*it)[2]);
        EXPECT_FALSE(bytes.empty()) << path;
        EXPECT_FALSE(labels.empty()) << name << ".json";
    }
    // A label's address; a label the fixture lacks fails the test.
    std::int64_t At(const std::string& label) const {
        const auto it = labels.find(label);
        EXPECT_NE(it, labels.end()) << "no label " << label;
        return it == labels.end() ? -1 : it->second;
    }
};
