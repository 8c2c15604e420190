// The scan's printers: each kind of row in each format, as exact text.
#include <gtest/gtest.h>

#include "cli/ScanPrinters.h"

namespace {

// Two referrers, because the text table names only the first and counts the rest: \<- $272 +1. In
// CSV and JSON they are decimal, 626 and 1536.
ScanRow Palette() {
    ScanRow row;
    row.kind = RowKind::Palette;
    row.address = 0x372;
    row.length = 16;
    row.distinct = 16;
    row.score = 72;
    row.palettes = {{0x372, 16, 16, 72, {0x272, 0x600}}};
    row.referrers = row.palettes[0].referrers;
    return row;
}

// Two palettes of 13 words lie back to back: $2200 + 13 * 2 bytes = $221A, and the row's length is
// 2 * 13 = 26. Only the second palette has a referrer and the row itself has none, which shows
// whether a printer takes referrers from the row or from its palettes.
ScanRow Table() {
    ScanRow row;
    row.kind = RowKind::Table;
    row.address = 0x2200;
    row.length = 26;
    row.distinct = 20;
    row.score = 88;
    row.palettes = {{0x2200, 13, 12, 85, {}}, {0x221A, 13, 11, 91, {0x1000}}};
    return row;
}

// Leaves kind and score at their defaults, which print as data and 0.
ScanRow Data() {
    ScanRow row;
    row.address = 0x472;
    row.length = 32;
    row.distinct = 8;
    return row;
}

// Joins the pieces in the order a caller has to ask for them: Begin, one Row for each row, End.
// The rows share one printer, as a JSON row alone cannot tell whether it needs a separating comma.
std::string Print(ScanView view, const std::vector<ScanRow>& rows) {
    ScanPrinter printer(view);
    std::string out = printer.Begin();
    for (const auto& row : rows) out += printer.Row(row);
    return out + printer.End();
}

TEST(ScanPrinters, EveryFormatAndView) {
    const std::vector<ScanRow> rows = {Palette(), Table(), Data()};
    struct Case {
        const char* name;
        ScanView view;
        std::string want;
    };
    // The second flag of the view asks for a palette a row, which also leaves data rows out. CSV
    // splits tables into palettes even without it, but keeps the data row. Text counts palettes
    // from 1 (palette 1 of 2), while CSV and JSON count index from 0 and repeat the table's start,
    // 8704, on each of its palettes.
    const Case cases[] = {
        {"table",
         {ScanFormat::Table, false, false},
         "address     what                 length  distinct  score\n"
         "$372        palette                 16        16     72  <- $272 +1\n"
         "$2200       2 palettes of 13        26        20     88\n"
         "$472        data                    32         8      0\n"},
        {"table, a palette a row",
         {ScanFormat::Table, true, false},
         "address     what                 length  distinct  score\n"
         "$372        palette                 16        16     72  <- $272 +1\n"
         "$2200       palette 1 of 2          13        12     85\n"
         "$221A       palette 2 of 2          13        11     91  <- $1000\n"},
        {"csv",
         {ScanFormat::Csv, false, false},
         "address,length,distinct,score,kind,table,index,count,referrers\n"
         "882,16,16,72,palette,,,,626 1536\n"
         "8704,13,12,85,table,8704,0,2,\n"
         "8730,13,11,91,table,8704,1,2,4096\n"
         "1138,32,8,0,data,,,,\n"},
        {"json",
         {ScanFormat::Json, false, false},
         "[\n"
         "  {\"address\": 882, \"kind\": \"palette\", \"length\": 16, \"distinct\": 16, \"score\": 72, "
         "\"referrers\": [626, 1536], \"palettes\": [{\"address\": 882, \"length\": 16, \"distinct\": 16, \"score\": "
         "72, \"referrers\": [626, 1536]}]},\n"
         "  {\"address\": 8704, \"kind\": \"table\", \"count\": 2, \"length\": 26, \"distinct\": 20, \"score\": 88, "
         "\"referrers\": [], \"palettes\": [{\"address\": 8704, \"length\": 13, \"distinct\": 12, \"score\": 85, "
         "\"referrers\": []}, {\"address\": 8730, \"length\": 13, \"distinct\": 11, \"score\": 91, \"referrers\": "
         "[4096]}]},\n"
         "  {\"address\": 1138, \"kind\": \"data\", \"length\": 32, \"distinct\": 8, \"score\": 0, \"referrers\": [], "
         "\"palettes\": []}\n"
         "]\n"},
        {"json, a palette a row",
         {ScanFormat::Json, true, false},
         "[\n"
         "  {\"address\": 882, \"kind\": \"palette\", \"length\": 16, \"distinct\": 16, \"score\": 72, "
         "\"referrers\": [626, 1536]},\n"
         "  {\"address\": 8704, \"kind\": \"table\", \"table\": 8704, \"index\": 0, \"length\": 13, \"distinct\": 12, "
         "\"score\": 85, \"referrers\": []},\n"
         "  {\"address\": 8730, \"kind\": \"table\", \"table\": 8704, \"index\": 1, \"length\": 13, \"distinct\": 11, "
         "\"score\": 91, \"referrers\": [4096]}\n"
         "]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print(c.view, rows), c.want);
    }
}

// The third flag of the view selects runs, whose rows carry no kind, referrers or palettes in any
// format.
TEST(ScanPrinters, RunsKeepTheirColumns) {
    ScanRow run = Data();
    run.kind = RowKind::Run;
    run.score = 30;
    EXPECT_EQ(Print({ScanFormat::Table, false, true}, {run}),
              "address     length  distinct  score\n$472            32         8     30\n");
    EXPECT_EQ(Print({ScanFormat::Csv, false, true}, {run}), "address,length,distinct,score\n1138,32,8,30\n");
    EXPECT_EQ(Print({ScanFormat::Json, false, true}, {run}),
              "[\n  {\"address\": 1138, \"length\": 32, \"distinct\": 8, \"score\": 30}\n]\n");
    // Without rows the brackets close on one line, so End has to know whether a row was printed.
    EXPECT_EQ(Print({ScanFormat::Json, false, false}, {}), "[]\n");
}

}  // namespace
