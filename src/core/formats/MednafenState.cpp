/*
 * Extracts the 64 colour words from a save state, gzipped or plain. ReadMednafenCram unpacks the
 * data if needed and hands it to ReadUnpacked, which has WalkSections split the state into
 * sections and SectionCram search the video section's variables. A state that is cut short or
 * damaged can still give its colours if they lie before the break; a note then says what was
 * wrong. Otherwise a CramDumpError names the part that failed. Sections are views, so the bytes
 * must outlive the walk.
 */
#include "core/formats/MednafenState.h"

#include <algorithm>
#include <string_view>

#include "core/text/IntegerText.h"
#include "core/formats/CramDump.h"
#include "core/formats/CramLayout.h"
#include "core/formats/Gunzip.h"
#include "core/words/ByteOrder.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// A Mega Drive state unpacks to well under a megabyte (its preview picture
// is the largest part); far more is a gzip bomb or another machine's state.
constexpr std::size_t UnpackLimit = std::size_t(16) << 20;

constexpr std::string_view Magic = "MDFNSVST";
constexpr std::string_view OldMagic = "MEDNAFENSVESTATE";
constexpr std::size_t HeaderBytes = 32;
constexpr std::size_t SectionNameBytes = 32;
constexpr std::size_t SectionHeaderBytes = SectionNameBytes + 4;
constexpr std::uint32_t BigEndianFlag = 0x80000000u;  // in the length field: variables stored high byte first
constexpr std::string_view VideoSection = "VDP";
constexpr std::string_view CramVariable = "cram";
constexpr std::size_t CramWords = 64;

[[noreturn]] void Fail(const std::string& reason) { throw CramDumpError("mednafen state: " + reason); }

// The caller must have checked that four bytes follow `at`. Lengths and sizes are read low byte
// first even when the state's big-endian flag is set; the flag governs only the variables' values.
std::uint32_t Le32(Bytes bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

bool StartsWith(Bytes bytes, std::string_view magic) {
    // The size is tested first because std::equal is given no end for the file's bytes and would
    // read past a short file.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                      [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

// A name from the file, up to its first NUL, fit to print.
std::string NameOf(Bytes bytes) {
    std::string name;
    for (std::uint8_t b : bytes) {
        if (b == 0) break;
        // Bytes outside printable ASCII become '?', as these names end up in error messages. A
        // name that fills its field without a NUL is taken whole.
        name += b >= 0x20 && b < 0x7F ? char(b) : '?';
    }
    return name;
}

// One named block of the state. The data is a view, clipped to the bytes present, so it may be
// shorter than the length claimed.
struct Section {
    std::string name;
    Bytes data;
    bool cut = false;  // the file ends before the length the section claims
};

struct Walk {
    std::vector<Section> sections;
    bool cut = false;  // the file ends before the length its header gives
    bool bigEndian = false;
};

std::string Hex(unsigned value) { return "0x" + HexText(value, 4); }

// Checks the header, steps over the preview picture and splits the rest into sections in file
// order. A file that ends early is marked as cut, not refused, as long as the picture is whole.
Walk WalkSections(Bytes bytes) {
    if (bytes.size() < HeaderBytes) Fail("the header ends early (" + std::to_string(bytes.size()) + " of 32 bytes)");
    if (!StartsWith(bytes, Magic) && !StartsWith(bytes, OldMagic)) Fail("no MDFNSVST header");
    Walk walk;
    // Three four-byte fields close the header: length at 20, width at 24, height at 28. The size
    // check above makes these reads valid.
    const std::uint32_t lengthField = Le32(bytes, 20);
    walk.bigEndian = (lengthField & BigEndianFlag) != 0;
    const std::uint64_t total = lengthField & ~BigEndianFlag;
    const std::uint64_t width = Le32(bytes, 24), height = Le32(bytes, 28);
    const std::uint64_t preview = width * height;  // pixels of 3 bytes; both below 2^32, so no overflow
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Divides the room left instead of multiplying the pixels by 3, since that product could
    // overflow 64 bits. With 300 bytes after the header, 100 pixels pass and 101 fail.
    if (preview > (bytes.size() - HeaderBytes) / 3)
        Fail("the state ends early, inside its " + size + " preview picture");
    const std::size_t first = HeaderBytes + std::size_t(preview) * 3;
    // Together with the check above, this ensures that `first` lies within both the file and the
    // stated length, so the loop starts at or before `end`.
    if (total < first)
        Fail("the header gives a length of " + std::to_string(total) + " bytes, less than itself and its " + size +
             " preview picture");
    walk.cut = total > bytes.size();
    // Bytes beyond the stated length are ignored. If the header gives 5000 bytes and the file has
    // 4000, the walk stops at 4000 and is marked as cut.
    const std::size_t end = walk.cut ? bytes.size() : std::size_t(total);
    // Each pass moves on by at least the 36 bytes of a section header, so even sections without
    // data cannot stall the loop.
    for (std::size_t at = first; at < end;) {
        if (end - at < SectionHeaderBytes) {
            walk.cut = true;  // a section header the file cuts short
            break;
        }
        Section section{NameOf(bytes.subspan(at, SectionNameBytes)), {}, false};
        const std::uint32_t length = Le32(bytes, at + SectionNameBytes);
        at += SectionHeaderBytes;
        // Compares with the bytes left, which cannot go below zero here. A section claiming 500
        // bytes with 200 left gets a view of 200 and is marked as cut; `at` then equals `end`, so
        // only the last section can be cut.
        section.cut = length > end - at;
        section.data = bytes.subspan(at, std::min<std::size_t>(length, end - at));
        at += section.data.size();
        walk.cut = walk.cut || section.cut;
        walk.sections.push_back(std::move(section));
    }
    return walk;
}

std::string Names(const std::vector<Section>& sections) {
    std::string names;
    for (const Section& s : sections) names += (names.empty() ? "" : ", ") + s.name;
    return names.empty() ? "no sections" : names;
}

// The colour words of the "cram" variable in the video chip's section.
std::vector<std::uint16_t> SectionCram(const Section& vdp, bool bigEndian) {
    const Bytes data = vdp.data;
    const std::string where = "the section " + std::string(VideoSection);
    // Each variable is one byte of name length, the name, a four-byte value length and the value.
    // The loop steps from one to the next until it meets cram.
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t nameLength = data[at];
        // Keeps the name and length reads below inside the section. In a cut section the shortage
        // is put down to the file's end, in a whole one to damage.
        if (data.size() - at < 1 + nameLength + 4) {
            if (vdp.cut) Fail(where + " ends early, before its colour memory (cram)");
            Fail(where + " is damaged: a variable's name and size run past its end");
        }
        const std::string name = NameOf(data.subspan(at + 1, nameLength));
        const std::uint32_t length = Le32(data, at + 1 + nameLength);
        // From here `at` points at the variable's value, and `length` has yet to be checked
        // against the bytes left.
        at += 1 + nameLength + 4;
        const bool whole = length <= data.size() - at;
        if (name == CramVariable) {
            // The size is judged before completeness, so a cram of another size is reported as
            // such even where the section is also cut.
            if (length != 2 * CramWords)
                Fail(where + " holds a cram of " + std::to_string(length) + " bytes, not 128: not a Mega Drive state");
            if (!whole) {
                if (vdp.cut) Fail(where + " ends early, inside its colour memory (cram)");
                Fail(where + " is damaged: its cram runs past the section's end");
            }
            std::vector<std::uint16_t> words;
            for (std::size_t i = 0; i < CramWords; ++i) {
                const std::uint16_t stored = LoadWord(data.data() + at + 2 * i, !bigEndian);
                // Must come before ColourWordOf, which would silently drop the bits above the
                // ninth. A stored 0x01C0 fits and becomes 0x000E, full red.
                if (!FitsLayout(stored, CramLayout::Rgb9))
                    Fail("colour " + std::to_string(i) + " of " + where + "'s cram is " + Hex(stored) +
                         ", wider than 9 bits");
                words.push_back(ColourWordOf(stored, CramLayout::Rgb9));
            }
            return words;
        }
        // A variable that overruns the section leaves no way to find the next one, so the search
        // ends here.
        if (!whole) {
            if (vdp.cut) Fail(where + " ends early, before its colour memory (cram)");
            Fail(where + " is damaged: its variable " + name + " claims " + std::to_string(length) + " bytes, only " +
                 std::to_string(data.size() - at) + " follow");
        }
        at += length;
    }
    // The variables ended exactly at the end of the data without a cram. In a cut section it may
    // have been in the lost part; in a whole one it is absent.
    if (vdp.cut) Fail(where + " ends early, before its colour memory (cram)");
    Fail(where + " holds no colour memory (cram)");
}

MednafenCram ReadUnpacked(Bytes bytes) {
    const Walk walk = WalkSections(bytes);
    // If several sections bear the name, the first is used.
    const auto vdp = std::find_if(walk.sections.begin(), walk.sections.end(),
                                  [](const Section& s) { return s.name == VideoSection; });
    if (vdp == walk.sections.end()) {
        if (walk.cut)
            Fail("the state ends early, before the video chip's section (VDP), after " + Names(walk.sections));
        Fail("no video chip section (VDP) among " + Names(walk.sections));
    }
    MednafenCram cram{SectionCram(*vdp, walk.bigEndian), {}};
    // The VDP section was found, so the list is not empty and back() is valid. Only the last
    // section can be cut, so its flag tells whether the file stops inside it or after it. If VDP
    // itself is cut behind its cram, the colours are still returned with this note.
    if (walk.cut)
        cram.note = "the state ends early, " + std::string(walk.sections.back().cut ? "inside" : "after") +
                    " the section " + walk.sections.back().name + "; its colour memory is whole";
    return cram;
}

}  // namespace

bool IsMednafenState(std::span<const std::uint8_t> bytes) {
    // Any gzip data passes here; whether it holds a mednafen state shows only once
    // ReadMednafenCram has unpacked it.
    return IsGzip(bytes) || StartsWith(bytes, Magic) || StartsWith(bytes, OldMagic);
}

MednafenCram ReadMednafenCram(std::span<const std::uint8_t> bytes) {
    if (!IsGzip(bytes)) return ReadUnpacked(bytes);
    const Unzipped unzipped = Gunzip(bytes, UnpackLimit);
    using End = Unzipped::End;
    if (unzipped.end == End::TooLarge)
        Fail("the gzip data unpacks to more than 16 MiB; a Mega Drive state is well under one");
    // A view into `unzipped`, which lives until the function returns; the result holds its own
    // words.
    const Bytes state = unzipped.bytes;
    const std::string unpacked = std::to_string(state.size()) + " bytes";
    // Only fully unpacked data is judged by its first bytes here. Cut or damaged data goes on to
    // ReadUnpacked, so that its error can also say where the gzip data stopped.
    if (unzipped.end == End::Whole && !StartsWith(state, Magic) && !StartsWith(state, OldMagic))
        throw CramDumpError("gzip data, but not a mednafen save state (no MDFNSVST header)");
    try {
        MednafenCram cram = ReadUnpacked(state);
        // Damage replaces a note from ReadUnpacked, while a plain cut keeps that note and adds its
        // own only if there is none. gzip stores its checksum after the data, so in both cases the
        // colours could not be verified.
        if (unzipped.end == End::Damaged)
            cram.note =
                "the gzip data is damaged after " + unpacked + "; the colour memory lies before that, unchecked";
        else if (unzipped.end == End::Cut && cram.note.empty())
            cram.note = "the gzip data stops before its check; the colour memory is whole, unchecked";
        return cram;
    } catch (const CramDumpError& e) {
        // Adds where the unpacking stopped to the parser's message, since the missing part may be
        // due to that. With whole gzip data the error is passed on unchanged.
        if (unzipped.end == End::Cut)
            throw CramDumpError(std::string(e.what()) + " (the gzip data stops after " + unpacked + ")");
        if (unzipped.end == End::Damaged)
            throw CramDumpError(std::string(e.what()) + " (the gzip data is damaged after " + unpacked + ")");
        throw;
    }
}
