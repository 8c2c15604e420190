/*
 * Cuts a slice of the fixture's JSON text between two marker strings and runs regular expressions
 * over it to fill plain structs. ManifestSection reads the file anew on each call, and the two
 * readers differ only in markers and patterns. Key names, key order and nesting in the fixture
 * must stay as the patterns expect, for a record that does not match is skipped without an error.
 */
#pragma once
// What the fixture ROM's manifest (tests/fixtures/palettes.json) says a
// scanner and a finder must report, read with a few patterns.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "RunCli.h"

struct ManifestRun {
    std::int64_t address, length, distinct;
    bool palette;
};
// The four partial vectors run in parallel: index i in each belongs to the same partial match.
struct ManifestLine {
    int line;
    std::vector<std::int64_t> exact;
    std::vector<std::int64_t> partialAddress;  // first matched word
    std::vector<int> partialWords;
    std::vector<std::int64_t> partialLine;  // where the line's colour 0 would lie
    std::vector<int> partialFirst;          // first colour matched
};

// The slice includes from and stops before to, which is sought only after from. Without to it runs
// to the end of the text; without from, substr throws std::out_of_range.
inline std::string ManifestSection(const std::string& from, const std::string& to) {
    const std::string text = ReadFileText(Fixture("palettes.json"));
    const auto a = text.find(from);
    const auto b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

inline std::vector<ManifestRun> ManifestRuns(bool odd) {
    const std::string section = odd ? ManifestSection("\"odd\"", "]\n }") : ManifestSection("\"even\"", "\"odd\"");
    static const std::regex run(
        R"re("address": (\d+),\s*"address_hex": "[^"]*",\s*"length": (\d+),\s*"distinct": (\d+),\s*"palette": (true|false))re");
    std::vector<ManifestRun> runs;
    for (std::sregex_iterator it(section.begin(), section.end(), run), end; it != end; ++it)
        runs.push_back({std::stoll((*it)[1]), std::stoll((*it)[2]), std::stoll((*it)[3]), (*it)[4] == "true"});
    return runs;
}

inline std::vector<ManifestLine> ManifestLines() {
    const std::string section = ManifestSection("\"cram\"", "\"scan\"");
    // Steps over one array between the line number and "exact", then lazily to the nearest
    // "partial", so a match does not swallow later lines.
    static const std::regex line(
        R"re("line": (\d+),[^\]]*\],\s*"exact": \[([\d, ]*)\][\s\S]*?"partial": \[([^\]]*)\])re");
    static const std::regex number(R"(\d+)");
    static const std::regex partial(
        R"re("line_address": (\d+),[^}]*?"first_colour": (\d+),\s*"words": (\d+),\s*"address": (\d+))re");
    std::vector<ManifestLine> lines;
    for (std::sregex_iterator it(section.begin(), section.end(), line), end; it != end; ++it) {
        ManifestLine l{std::stoi((*it)[1]), {}, {}, {}, {}, {}};
        // Named copies, because the iterators below point into these strings and must not outlive
        // them.
        const std::string exact = (*it)[2], partials = (*it)[3];
        for (std::sregex_iterator n(exact.begin(), exact.end(), number); n != end; ++n)
            l.exact.push_back(std::stoll(n->str()));
        for (std::sregex_iterator p(partials.begin(), partials.end(), partial); p != end; ++p) {
            l.partialLine.push_back(std::stoll((*p)[1]));
            l.partialFirst.push_back(std::stoi((*p)[2]));
            l.partialWords.push_back(std::stoi((*p)[3]));
            l.partialAddress.push_back(std::stoll((*p)[4]));
        }
        lines.push_back(l);
    }
    return lines;
}
