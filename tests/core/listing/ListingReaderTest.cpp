/*
 * Checks how ReadListing turns "dc.w" lines into 16-bit words. A table covers the syntax line by
 * line, a second test covers the limit across lines, and the last feeds WriteListing's output back
 * in. Together they fix which oddities end a line, which give a zero word and which are ignored.
 */
#include "core/listing/ListingReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "support/Printing.h"
#include "core/listing/ListingWriter.h"

namespace {

using Words = std::vector<std::uint16_t>;

struct ListingCase {
    std::vector<std::string> lines;
    Words words;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing case as
// bracketed lines.
void PrintTo(const ListingCase& c, std::ostream* os) {
    for (const auto& line : c.lines) *os << '[' << line << ']';
}

class ReadListingTable : public testing::TestWithParam<ListingCase> {};

TEST_P(ReadListingTable, StoresTheWordsOfTheLines) { EXPECT_EQ(ReadListing(GetParam().lines, 64), GetParam().words); }

// An empty field ends its own line but not the listing, while a field that is no number still
// yields a word, 0. Numbers keep their low 16 bits: 70000 is 0x11170 and is stored as 0x1170.
const ListingCase Listings[] = {
    {{"pal1:  dc.w $0E00, $00E0 ; red, green"}, {0x0E00, 0x00E0}},
    {{"; dc.w $0123"}, {0x0123}},
    {{"dc.w $0001 dc.w $0002"}, {0x0001}},
    {{"dc.wdc.w $0002"}, {}},               // the second marker ends the text at once
    {{"dc.w $0002 DC.W $0004"}, {0x0000}},  // only the exact marker ends it
    {{"x dc.w"}, {}},
    {{"DC.W $0EEE"}, {}},
    {{"dc.l $0EEE"}, {}},
    {{"dc.w $0EEE,,$0E00"}, {0x0EEE}},
    {{"dc.w $0EEE,"}, {0x0EEE}},
    {{"dc.w ,$0EEE"}, {}},
    {{"dc.w $0E EE"}, {0x0EEE}},
    {{"dc.w\t$0E\tEE ,\t$0002"}, {0x0EEE, 0x0002}},
    {{"dc.w 123"}, {0x007B}},
    {{"dc.w 0EEE"}, {0x0000}},
    {{"dc.w -1"}, {0xFFFF}},
    {{"dc.w $12345"}, {0x2345}},
    {{"dc.w 0x0E0"}, {0x00E0}},
    {{"dc.w -$10,+5,x0e,X0E,0X0e"}, {0xFFF0, 0x0005, 0x000E, 0x000E, 0x000E}},
    {{"dc.w 65536,70000,-32769"}, {0x0000, 0x1170, 0x7FFF}},
    {{"dc.w $123456789,junk,$"}, {0x0000, 0x0000, 0x0000}},
    {{"dc.w ;$0EEE"}, {}},
    {{"dc.w $0002 ; one ; two"}, {0x0002}},
    {{"dc.w"}, {}},
    {{""}, {}},
    {{"dc.w $0002,$0004", "dc.w $0006"}, {0x0002, 0x0004, 0x0006}},
    {{"dc.w $0002", "no words here", "", "dc.w $0004,,$0008", "dc.w $0006"}, {0x0002, 0x0004, 0x0006}},
    {{"dc.w $0002\r", "dc.w $0004"}, {0x0000, 0x0004}},  // a stray CR is not a blank
};
INSTANTIATE_TEST_SUITE_P(Listing, ReadListingTable, testing::ValuesIn(Listings), rows::ByIndex());

TEST(ReadListing, StopsAtTheLimit) {
    const std::vector<std::string> twenty = {"dc.w 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", "dc.w 17,18,19,20"};
    const struct {
        std::int32_t limit;
        std::size_t count;
    } cases[] = {{64, 20}, {16, 16}, {17, 17}, {3, 3}, {1, 1}, {0, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 20}};
    for (const auto& c : cases) {
        const Words words = ReadListing(twenty, c.limit);
        ASSERT_EQ(words.size(), c.count) << "limit " << c.limit;
        // Each word equals its position plus one, so this shows that the limit keeps the first
        // words, in order. Limit 17 takes sixteen from the first line and one from the second.
        for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], i + 1);
    }
}

TEST(ReadListing, ReadsBackWhatTheWriterWrites) {
    std::mt19937 random(20240229);
    // The sizes lie around the writer's sixteen-word line breaks.
    for (std::size_t n : {1, 2, 15, 16, 17, 31, 32, 33, 63, 64}) {
        Words words(n);
        for (auto& w : words) w = static_cast<std::uint16_t>(random());
        const std::string text = WriteListing(words);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // The whole CR LF pair is cut out, since a CR left behind would spoil the line's last
        // number.
        for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(text.substr(start, at - start));
        lines.push_back(text.substr(start));
        EXPECT_EQ(ReadListing(lines, 64), words) << n << " words";
    }
}

}  // namespace
