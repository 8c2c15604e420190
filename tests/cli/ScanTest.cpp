// scan: the fixture ROM's runs as its manifest lists them, in each output format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Manifest.h"
#include "RunCli.h"

namespace {

// address,length,distinct rows of a csv output.
std::vector<ManifestRun> CsvRuns(const std::string& csv) {
    std::vector<ManifestRun> runs;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "address,length,distinct,score");
    while (std::getline(in, line)) {
        ManifestRun r{};
        int score = -1;
        EXPECT_EQ(std::sscanf(line.c_str(), "%ld,%ld,%ld,%d", &r.address, &r.length, &r.distinct, &score), 4) << line;
        EXPECT_GE(score, 0);
        EXPECT_LE(score, 100);
        runs.push_back(r);
    }
    return runs;
}

void ExpectSameRuns(const std::vector<ManifestRun>& got, const std::vector<ManifestRun>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].address, want[i].address);
        EXPECT_EQ(got[i].length, want[i].length);
        EXPECT_EQ(got[i].distinct, want[i].distinct);
    }
}

TEST(Scan, FindsEveryRunOfTheManifestInBothByteOrders) {
    const auto even = ManifestRuns(false);
    ASSERT_GE(even.size(), 4u);
    const CliRun run = RunCli({"scan", Fixture("palettes.bin"), "--runs", "--format", "csv", "--sort", "address"});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectSameRuns(CsvRuns(run.out), even);
    const CliRun swapped = RunCli(
        {"scan", Fixture("palettes-le.bin"), "--runs", "--little-endian", "--format", "csv", "--sort", "address"});
    ExpectSameRuns(CsvRuns(swapped.out), even);
    // --odd adds the odd runs.
    auto both = even;
    for (const auto& r : ManifestRuns(true)) both.push_back(r);
    std::sort(both.begin(), both.end(), [](auto& a, auto& b) { return a.address < b.address; });
    const CliRun odd =
        RunCli({"scan", Fixture("palettes.bin"), "--runs", "--odd", "--format", "csv", "--sort", "address"});
    ExpectSameRuns(CsvRuns(odd.out), both);
}

TEST(Scan, RealPalettesRankAboveDataThatPassesByChance) {
    const CliRun run = RunCli({"scan", Fixture("palettes.bin"), "--runs", "--format", "csv"});
    const auto ranked = CsvRuns(run.out);
    const auto manifest = ManifestRuns(false);
    auto isPalette = [&](std::int64_t address) {
        for (const auto& r : manifest)
            if (r.address == address) return r.palette;
        return false;
    };
    bool seenData = false;
    for (const auto& r : ranked) {
        if (!isPalette(r.address)) seenData = true;
        else EXPECT_FALSE(seenData) << "palette at " << r.address << " ranked below data";
    }
}

TEST(Scan, TableJsonAndMinimum) {
    const std::string rom = Fixture("palettes.bin");
    const CliRun table = RunCli({"scan", rom, "--runs", "--sort", "address"});
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')), "address     length  distinct  score");
    EXPECT_NE(table.out.find("\n$372 "), std::string::npos) << table.out;
    const CliRun json = RunCli({"scan", rom, "--runs", "--format", "json", "--sort", "address"});
    EXPECT_EQ(json.out.rfind("[\n  {\"address\": 882, \"length\": 16, \"distinct\": 16, \"score\": ", 0), 0u)
        << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
    const CliRun none = RunCli({"scan", rom, "--runs", "--min", "65", "--format", "json"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "[]\n");
    const CliRun two = RunCli({"scan", rom, "--runs", "--min", "2", "--format", "csv"});
    EXPECT_GT(CsvRuns(two.out).size(), ManifestRuns(false).size());
}

TEST(Scan, EmptyFileHasNoRuns) {
    const std::string file = ScratchFolder() + "/empty.bin";
    WriteFileBytes(file, {});
    const CliRun run = RunCli({"scan", file, "--runs", "--format", "csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "address,length,distinct,score\n");
    // Palettes: no rows in any format.
    const std::pair<const char*, const char*> formats[] = {
        {"csv", "address,length,distinct,score,kind,table,index,count,referrers\n"},
        {"json", "[]\n"},
        {"table", "address     what                 length  distinct  score\n"}};
    for (const auto& [format, want] : formats) EXPECT_EQ(RunCli({"scan", file, "--format", format}).out, want);
}

// The fixture ROM split into its palettes: the level table comes out as one
// row with every palette's start, and the fence tiles as data though a
// pointer table names them; each row says where it is pointed at from.
TEST(Scan, FixturePalettesAndTheLevelTable) {
    const std::string rom = Fixture("palettes.bin");
    const CliRun table = RunCli({"scan", rom, "--sort", "address"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("\n$644        4 palettes of 16        64        53  "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n$472        data                    32         8      0  <- $614\n"), std::string::npos)
        << table.out;
    const CliRun each = RunCli({"scan", rom, "--palettes", "--sort", "address"});
    for (const char* start : {"$644", "$664", "$684", "$6A4"})
        EXPECT_NE(each.out.find(std::string("\n") + start + " "), std::string::npos) << each.out;
    EXPECT_NE(each.out.find("palette 4 of 4"), std::string::npos) << each.out;
    EXPECT_EQ(each.out.find("data"), std::string::npos) << each.out;
    const CliRun csv = RunCli({"scan", rom, "--format", "csv", "--sort", "address"});
    EXPECT_NE(csv.out.find("\n1668,16,16,87,table,1604,2,4,\n"), std::string::npos) << csv.out;
    // FireColours, loaded by `lea FireColours(pc)` and named in the pointer
    // table: from its first word, not the count word before it.
    EXPECT_NE(csv.out.find("\n1442,15,15,97,palette,,,,636 1544\n"), std::string::npos) << csv.out;
}

// Every place that points at a palette, in JSON: a pointer table's entry,
// and for a table of lines the base's referrer and each line's own.
TEST(Scan, ReferrersInJson) {
    const CliRun run = RunCli({"scan", Fixture("refs/pointers.bin"), "--format", "json", "--sort", "address"});
    EXPECT_EQ(run.status, 0) << run.err;
    // PalSky at $92 is the first entry of PalPointers at $5A (90).
    EXPECT_NE(run.out.find("{\"address\": 146, \"kind\": \"palette\", \"length\": 16, \"distinct\": 16, "
                           "\"score\": 100, \"referrers\": [90], "),
              std::string::npos)
        << run.out;
    // PalLevels, loaded by move.l #PalLevels at $18 (24); its second line has none.
    EXPECT_NE(run.out.find("\"referrers\": [24], \"palettes\": [{\"address\": 226, \"length\": 16, \"distinct\": 16, "
                           "\"score\": 95, \"referrers\": [24]}, {\"address\": 258, \"length\": 16, \"distinct\": 16, "
                           "\"score\": 87, \"referrers\": []}"),
              std::string::npos)
        << run.out;
}

// show --length auto ends where the scan ends the palette: one palette of
// the level table, not the 64 colour words in a row.
TEST(Scan, ShowStopsAtThePaletteTheScanReports) {
    const std::string rom = Fixture("palettes.bin");
    struct Case {
        const char* address;
        std::size_t words;
    };
    for (const Case c : {Case{"0x644", 16}, Case{"0x6A4", 16}, Case{"0x372", 16}, Case{"0x472", 32}}) {
        const CliRun show = RunCli({"show", rom, c.address});
        EXPECT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(std::count(show.out.begin(), show.out.end(), '$'), std::ptrdiff_t(c.words)) << c.address;
    }
}

// CROMLET_SCAN_KERNEL forces a kernel: each one gives the same runs, or, on
// a processor without it, a usage error that says so; so does a name that is
// no kernel's.
TEST(Scan, KernelForcedByTheEnvironment) {
    const std::vector<std::string> args{"scan", Fixture("palettes.bin"), "--odd", "--format", "csv"};
    const CliRun chosen = RunCli(args);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    for (std::string name : {"sse2", "avx2", "avx512", "auto", ""}) {
        SCOPED_TRACE("kernel " + name);
        const CliRun forced = RunCli(args, {"CROMLET_SCAN_KERNEL=" + name});
        if (forced.status == 0) {
            EXPECT_EQ(forced.out, chosen.out);
            continue;
        }
        EXPECT_TRUE(name == "avx2" || name == "avx512") << "every processor runs " << name;
        EXPECT_EQ(forced.status, 2);
        EXPECT_EQ(forced.out, "");
        EXPECT_EQ(forced.err.rfind("cromlet-cli: CROMLET_SCAN_KERNEL=" + name + ": this processor lacks ", 0), 0u)
            << forced.err;
    }
    const CliRun unknown = RunCli(args, {"CROMLET_SCAN_KERNEL=fastest"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "cromlet-cli: CROMLET_SCAN_KERNEL=fastest: no such kernel (sse2, avx2, avx512 or auto)\n");
}

}  // namespace
