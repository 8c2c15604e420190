// The reference pass: every place the fixture's code and tables point at,
// with who points there, checked against a listing written by hand from
// tests/fixtures/refs/pointers.s.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/search/CodeOperands.h"
#include "core/search/References.h"
#include "core/words/ByteOrder.h"
#include "support/RefFixtures.h"

namespace {

const char* KindName(ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::Pointer: return "pointer";
    case ReferenceKind::ColourPair: return "colour pair";
    case ReferenceKind::Operand: return "operand";
    case ReferenceKind::PcRelative: return "pc-relative";
    }
    return "?";
}

// target, referrer, kind: one reference as a line of text, so a mismatch reads as a listing.
std::string Line(std::int64_t target, std::int64_t from, ReferenceKind kind) {
    char text[80];
    std::snprintf(text, sizeof text, "$%04llX <- $%04llX %s", static_cast<long long>(target),
                  static_cast<long long>(from), KindName(kind));
    return text;
}

std::vector<std::string> Listing(const ReferenceSet& set) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < set.Targets().size(); ++i)
        for (const Reference& ref : set.ReferrersAt(i)) lines.push_back(Line(set.Targets()[i], ref.from, ref.kind));
    return lines;
}

TEST(References, FixtureListing) {
    const RefFixture rom(CROMLET_FIXTURES_DIR, "pointers");
    const auto at = [&](const char* label, int plus = 0) { return rom.At(label) + plus; };
    using K = ReferenceKind;
    // Read off pointers.s: each instruction's place is Reset plus the bytes before it.
    std::vector<std::tuple<std::int64_t, std::int64_t, ReferenceKind>> expected = {
        {at("Reset"), at("Vectors", 4), K::ColourPair},         // the reset vector: $0000,$0008 pass as colours
        {at("PalPlayer"), at("Reset", 0), K::PcRelative},       // lea PalPlayer(pc),a0
        {at("PalPointers"), at("Reset", 6), K::Operand},        // lea (PalPointers).l,a1
        {at("PalLevels"), at("Reset", 16), K::Operand},         // move.l #PalLevels,a2
        {at("Offsets"), at("Reset", 28), K::PcRelative},        // move.w Offsets(pc,d0.w),d1
        {at("PalWater"), at("Reset", 32), K::PcRelative},       // movem.l PalWater(pc),d2-d5
        {at("PalPadded"), at("Reset", 38), K::PcRelative},      // lea PalPadded(pc),a0
        {at("PalStray"), at("Reset", 44), K::PcRelative},       // lea PalStray(pc),a0
        {0x20, at("Offsets"), K::ColourPair},                   // dc.w 0, 32: a long of two small numbers
        {at("PalSky"), at("PalPointers", 0), K::Pointer},       // the table's three entries
        {at("PalGrass"), at("PalPointers", 8), K::Pointer},
        {at("PalEmbers"), at("PalPointers", 16), K::Pointer},
        // Tiles: $01300000 twice in a row reads as $0130 across the two, a
        // false target a disassembler finds too.
        {0x130, at("Tiles", 14), K::Pointer},
        {0x130, at("Tiles", 18), K::Pointer},
    };
    std::vector<std::string> want;
    for (const auto& [target, from, kind] : expected) want.push_back(Line(target, from, kind));
    std::sort(want.begin(), want.end());
    auto got = Listing(FindReferences(WordsFromBytes(rom.bytes, false)));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

}  // namespace

namespace {

// Which first words read data relative to the program counter or by an
// absolute long, and where that operand lies: the opcodes a pointer to a
// palette comes with, and the near misses that must not count.
struct OpcodeCase {
    const char* name;
    std::uint16_t opcode;
    int pcOffset;  // 0: reads no data PC-relative
    bool indexed;
    int absoluteOffset;
};

class Opcodes : public ::testing::TestWithParam<OpcodeCase> {};

TEST_P(Opcodes, OperandPlace) {
    const OpcodeCase& c = GetParam();
    const PcOperand pc = PcOperandOf(c.opcode);
    EXPECT_EQ(pc.offset, c.pcOffset) << c.name;
    if (c.pcOffset) EXPECT_EQ(pc.indexed, c.indexed) << c.name;
    EXPECT_EQ(AbsoluteOperandOffset(c.opcode), c.absoluteOffset) << c.name;
}

const OpcodeCase kOpcodes[] = {
    {"lea (d16,pc),a0", 0x41FA, 2, false, 0},
    {"lea (d8,pc,xn),a3", 0x47FB, 2, true, 0},
    {"pea (d16,pc)", 0x487A, 2, false, 0},
    {"move.w (d16,pc),d1", 0x323A, 2, false, 0},
    {"move.l (d8,pc,xn),(a0)+", 0x20FB, 2, true, 0},
    {"movea.l (d16,pc),a1", 0x227A, 2, false, 0},
    {"movem.l (d16,pc),regs: the mask comes first", 0x4CFA, 4, false, 0},
    {"add.w (d16,pc),d0", 0xD07A, 2, false, 0},
    {"cmpa.l (d16,pc),a0", 0xB1FA, 2, false, 0},
    {"move.b (d16,pc),a1 does not exist", 0x127A, 0, false, 0},
    {"move.w (d16,pc) to (d16,pc) does not exist", 0x35FA, 0, false, 0},
    {"or.w d0,(d16,pc) does not exist", 0x817A, 0, false, 0},
    {"jsr (d16,pc) leads to code", 0x4EBA, 0, false, 0},
    {"jmp (d16,pc) leads to code", 0x4EFA, 0, false, 0},
    {"btst d0,(d16,pc) tests a bit", 0x013A, 0, false, 0},
    {"lea (xxx).l,a1", 0x43F9, 0, false, 2},
    {"pea (xxx).l", 0x4879, 0, false, 2},
    {"move.l #x,a2", 0x247C, 0, false, 2},
    {"move.l #x,d0", 0x203C, 0, false, 2},
    {"move.w #x,d0: a word is no address", 0x303C, 0, false, 0},
    {"move.w (xxx).l,d0", 0x3039, 0, false, 2},
    {"movem.l (xxx).l,regs", 0x4CF9, 0, false, 4},
    {"add.l (xxx).l,d0", 0xD0B9, 0, false, 2},
    {"jsr (xxx).l leads to code", 0x4EB9, 0, false, 0},
    {"moveq #2,d0", 0x7002, 0, false, 0},
};
INSTANTIATE_TEST_SUITE_P(References, Opcodes, ::testing::ValuesIn(kOpcodes));

// A file of words whose references lie at its edges.
struct EdgeCase {
    const char* name;
    std::vector<std::uint16_t> words;
    std::vector<std::string> listing;
};

class Edges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(Edges, Listing) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(Listing(FindReferences(c.words)), c.listing) << c.name;
}

const EdgeCase kEdges[] = {
    {"empty", {}, {}},
    {"one word", {0x41FA}, {}},
    {"a long to the last word counts, to the file's end not",
     {0x1234, 0x0000, 0x000A, 0x0000, 0x000C, 0x1234},
     {"$000A <- $0002 colour pair"}},
    {"odd values and zero are no targets", {0x1234, 0x0000, 0x0003, 0x0000, 0x0000, 0x1234}, {}},
    {"lea (d16,pc) at the last word: its displacement is missing", {0x1234, 0x1234, 0x41FA}, {}},
    {"a displacement before the file's start", {0x41FA, 0xFFF0, 0x1234}, {}},
    {"a backward displacement inside", {0x1234, 0x1234, 0x41FA, 0xFFFC, 0x1234}, {"$0002 <- $0004 pc-relative"}},
    {"(d8,pc,xn) with bits the 68000 keeps clear", {0x1234, 0x47FB, 0x0102, 0x1234, 0x1234}, {}},
    {"(d8,pc,xn): the base the index counts from", {0x1234, 0x47FB, 0x0004, 0x1234, 0x1234},
     {"$0008 <- $0002 pc-relative"}},
    {"two references from one place count once", {0x43F9, 0x0000, 0x0006, 0x1234}, {"$0006 <- $0000 operand"}},
};
INSTANTIATE_TEST_SUITE_P(References, Edges, ::testing::ValuesIn(kEdges));

TEST(References, Lookups) {
    // Targets $4 (twice), $8 and $C.
    const std::vector<std::uint16_t> words = {0x1234, 0x5678, 0x0000, 0x0004, 0x4321, 0x0000, 0x0008,
                                              0x4321, 0x0000, 0x0004, 0x4321, 0x0000, 0x000C, 0x1234};
    const ReferenceSet set = FindReferences(words);
    ASSERT_EQ(std::vector<std::uint32_t>(set.Targets().begin(), set.Targets().end()),
              (std::vector<std::uint32_t>{4, 8, 0xC}));
    EXPECT_EQ(set.TargetsIn(4, 0xC).size(), 2u);
    EXPECT_EQ(set.TargetsIn(5, 0xD).size(), 2u);
    EXPECT_EQ(set.TargetsIn(0xE, 0x100).size(), 0u);
    EXPECT_EQ(set.TargetsIn(-8, INT64_MAX).size(), 3u);
    EXPECT_EQ(set.ReferrersOf(4).size(), 2u);
    EXPECT_EQ(set.ReferrersOf(6).size(), 0u);
    EXPECT_EQ(set.ReferrersOf(-4).size(), 0u);
    EXPECT_EQ(set.ReferrersOf(INT64_C(1) << 40).size(), 0u);
    EXPECT_EQ(ReferenceSet().ReferrersOf(4).size(), 0u);
}

}  // namespace
