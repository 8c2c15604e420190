/*
 * Reads a raw colour memory dump into colour words. ReadCramDump may return several readings for
 * the caller to choose from, while ReadRawCram settles on one. Both check the length first, test
 * the words against a layout in either byte order, and build their results with RawReading.
 * StateCramReading puts an already read save state into the same form.
 */
#include "core/formats/CramDump.h"

#include <algorithm>
#include <string_view>

#include "core/text/IntegerText.h"
#include "core/words/ByteOrder.h"

namespace {

// The message in CheckRawLength spells this limit out as 128, so the two must change together.
constexpr std::size_t CramBytes = 2 * ColourMemoryWords;

[[noreturn]] void Fail(const std::string& reason) { throw CramDumpError(reason); }

std::string Hex(unsigned value) { return "0x" + HexText(value, 4); }

// Must run before the bytes are split into words. Emptiness has its own test because a length of 0
// is even and within the limit. A dump of 129 bytes is reported as odd, one of 130 as too long.
void CheckRawLength(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) Fail("the dump is empty");
    if (bytes.size() % 2 != 0)
        Fail("a raw colour memory dump has whole words; this one has " + std::to_string(bytes.size()) + " bytes");
    if (bytes.size() > CramBytes)
        Fail("not a save state this program knows, and too long for a raw colour memory dump (" +
             std::to_string(bytes.size()) + " bytes, at most 128)");
}

// True for an empty list too, but the callers have passed CheckRawLength and so hold at least one
// word.
bool AllFit(const std::vector<std::uint16_t>& stored, CramLayout layout) {
    return std::all_of(stored.begin(), stored.end(), [&](std::uint16_t w) { return FitsLayout(w, layout); });
}

// Does not test the fit: callers do that for the 9-bit layouts, and words in the console's layout
// pass through unchanged, spare bits included. The source reads like "raw 9-bit BBBGGGRRR,
// little-endian".
CramReading RawReading(std::span<const std::uint8_t> bytes, CramLayout layout, bool littleEndian) {
    CramReading reading;
    reading.source = layout == CramLayout::Md ? "raw" : "raw " + std::string(CramLayoutText(layout));
    reading.source += littleEndian ? ", little-endian" : ", big-endian";
    for (std::uint16_t stored : WordsFromBytes(bytes, littleEndian))
        reading.words.push_back(ColourWordOf(stored, layout));
    return reading;
}

// The first word that is no 9-bit colour in either byte order, for the message.
std::string NotNineBits(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint16_t> big = WordsFromBytes(bytes, false), little = WordsFromBytes(bytes, true);
    // Testing Bgr9 alone is enough, since FitsLayout applies the same nine-bit test to Rgb9.
    for (std::size_t i = 0; i < big.size(); ++i)
        if (!FitsLayout(big[i], CramLayout::Bgr9) && !FitsLayout(little[i], CramLayout::Bgr9))
            return "the dump's words are no 9-bit colours in either byte order (word " + std::to_string(i) + " is " +
                   Hex(big[i]) + " or " + Hex(little[i]) + ")";
    // Reached when each word fits in some order but no single order fits them all: in the bytes 01
    // FF FF 01 the first word fits only high byte first, the second only low byte first.
    return "the dump's words are no 9-bit colours in one byte order throughout";
}

std::vector<CramReading> RawReadings(std::span<const std::uint8_t> bytes, std::optional<CramLayout> asked) {
    CheckRawLength(bytes);
    bool fitsMd = false;
    std::vector<bool> nineBitOrders;  // byte orders (false: big-endian) whose every word fits 9 bits
    for (bool little : {false, true}) {
        const std::vector<std::uint16_t> stored = WordsFromBytes(bytes, little);
        fitsMd = fitsMd || AllFit(stored, CramLayout::Md);
        if (AllFit(stored, CramLayout::Bgr9)) nineBitOrders.push_back(little);
    }
    // The fit test cannot tell these two apart, so both are tried unless one was asked for.
    std::vector<CramLayout> nineBit = {CramLayout::Bgr9, CramLayout::Rgb9};
    if (asked && *asked != CramLayout::Md) nineBit = {*asked};
    // A layout asked for decides alone. Otherwise the 9-bit layouts are used only when the
    // console's fits in neither order. The bytes 00 01 give 0x0001 or 0x0100, both with a spare
    // bit set in the console's layout but both within nine bits, so they yield four readings.
    const bool readNineBit = asked ? *asked != CramLayout::Md : !fitsMd && !nineBitOrders.empty();
    std::vector<CramReading> readings;
    if (!readNineBit) {
        // Both orders are returned even if the words fit neither, so a dump that matches no layout
        // is still read here instead of failing.
        for (bool little : {false, true}) readings.push_back(RawReading(bytes, CramLayout::Md, little));
        if (!asked && !nineBitOrders.empty())
            for (CramReading& r : readings)
                r.note =
                    "its words also fit a 9-bit layout; read in the console's own (--cram-layout bgr9 or rgb9 "
                    "reads them so)";
        return readings;
    }
    // Can only fail when a 9-bit layout was asked for; without one, this point is reached only if
    // some order fits.
    if (nineBitOrders.empty()) Fail(NotNineBits(bytes));
    for (bool little : nineBitOrders)
        for (CramLayout layout : nineBit) {
            readings.push_back(RawReading(bytes, layout, little));
            if (!asked)
                readings.back().note =
                    "read as 9-bit words, which the console's layout does not fit; the words alone cannot tell "
                    "BBBGGGRRR from RRRGGGBBB (--cram-layout bgr9 or rgb9 picks one)";
        }
    return readings;
}

}  // namespace

CramReading StateCramReading(const VideoState& state) { return {state.format, state.cram, state.note}; }

std::vector<CramReading> ReadCramDump(std::span<const std::uint8_t> bytes, std::optional<CramLayout> rawLayout) {
    return RawReadings(bytes, rawLayout);
}

CramReading ReadRawCram(std::span<const std::uint8_t> bytes, CramLayout layout, std::optional<bool> littleEndian) {
    CheckRawLength(bytes);
    if (littleEndian) {
        // Only the 9-bit layouts are checked against the order asked for. Words in the console's
        // layout are taken as they are, even with spare bits set.
        if (layout != CramLayout::Md)
            for (std::uint16_t w : WordsFromBytes(bytes, *littleEndian))
                if (!FitsLayout(w, layout))
                    Fail("the dump's words are no 9-bit colours " +
                         std::string(*littleEndian ? "low byte first" : "high byte first") + " (" + Hex(w) + ")");
        return RawReading(bytes, layout, *littleEndian);
    }
    const bool big = AllFit(WordsFromBytes(bytes, false), layout), little = AllFit(WordsFromBytes(bytes, true), layout);
    if (!big && !little && layout != CramLayout::Md) Fail(NotNineBits(bytes));
    // Low byte first wins only when it alone fits. If both or neither fit, the dump is read high
    // byte first; neither gets this far only in the console's layout, because the line above fails
    // the others.
    CramReading reading = RawReading(bytes, layout, little && !big);
    if (big && little)
        reading.note = "its words fit both byte orders; read high byte first (--little-endian reads the other)";
    return reading;
}
