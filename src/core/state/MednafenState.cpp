/*
 * Turns a mednafen save state, plain or gzipped, into a VideoState. The bytes are unpacked if need
 * be, split into sections, and the section VDP is split into variables, which are then checked and
 * copied into the result. Until that copy, sections and variables are only views, so the input or
 * the unpacked buffer has to outlive both walks. A break that leaves the colour memory whole ends
 * up in the note; one that comes earlier is thrown as a StateError.
 */
#include "core/state/MednafenState.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/formats/CramLayout.h"
#include "core/state/Gunzip.h"
#include "core/state/StateBytes.h"
#include "core/state/StateError.h"
#include "core/text/IntegerText.h"
#include "core/words/ByteOrder.h"

namespace {

using namespace state_bytes;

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
const std::string Where = "the section VDP";

[[noreturn]] void Fail(const std::string& reason) { throw StateError("mednafen state: " + reason); }

// data is a view into the bytes given to WalkSections. When cut is set it holds only what is left
// of the section, fewer bytes than the section claims.
struct Section {
    std::string name;
    Bytes data;
    bool cut = false;  // the file ends before the length the section claims
};

// cut is also set when the last section or its header runs past the length the file's header
// gives, even if the file itself is that long.
struct Walk {
    std::vector<Section> sections;
    bool cut = false;  // the file ends before the length its header gives
    // Governs the 16-bit words of cram and vsram only; lengths are read low byte first either way.
    bool bigEndian = false;
};

// Checks the header and the preview picture, then lists the sections in file order. Running out of
// bytes after the picture is no error here: the walk sets cut and keeps what it found, so that
// ReadUnpacked can judge whether the lost part matters.
Walk WalkSections(Bytes bytes) {
    if (bytes.size() < HeaderBytes) Fail("the header ends early (" + std::to_string(bytes.size()) + " of 32 bytes)");
    if (!StartsWith(bytes, Magic) && !StartsWith(bytes, OldMagic)) Fail("no MDFNSVST header");
    Walk walk;
    const std::uint32_t lengthField = Number(bytes, 20, 4, true);
    walk.bigEndian = (lengthField & BigEndianFlag) != 0;
    // Bit 31 is the flag, so the length is the lower 31 bits: 0x80001000 is 4096 bytes with the
    // words high byte first.
    const std::uint64_t total = lengthField & ~BigEndianFlag;
    const std::uint64_t width = Number(bytes, 24, 4, true), height = Number(bytes, 28, 4, true);
    const std::uint64_t preview = width * height;  // pixels of 3 bytes; both below 2^32, so no overflow
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The bytes left are divided by 3 because preview * 3 could wrap: two sides near 2^32 give a
    // product near 2^64. Passing this also proves that first lies within the file.
    if (preview > (bytes.size() - HeaderBytes) / 3)
        Fail("the state ends early, inside its " + size + " preview picture");
    const std::size_t first = HeaderBytes + std::size_t(preview) * 3;
    if (total < first)
        Fail("the header gives a length of " + std::to_string(total) + " bytes, less than itself and its " + size +
             " preview picture");
    walk.cut = total > bytes.size();
    // The walk ends at the shorter of the file and the claimed length, so bytes after the claimed
    // length are ignored. The checks above keep first at or below end.
    const std::size_t end = walk.cut ? bytes.size() : std::size_t(total);
    // at never passes end, so end - at cannot wrap, and each full turn moves at least 36 bytes, so
    // sections of length 0 cannot stall the loop.
    for (std::size_t at = first; at < end;) {
        if (end - at < SectionHeaderBytes) {
            walk.cut = true;  // a section header the file cuts short
            break;
        }
        Section section{NameOf(bytes.subspan(at, SectionNameBytes)), {}, false};
        const std::uint32_t length = Number(bytes, at + SectionNameBytes, 4, true);
        at += SectionHeaderBytes;
        // A section claiming 100 bytes with 60 left is cut and keeps the 60, which brings at to
        // end and finishes the walk.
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

// The whole variables of the video chip's section, in its order, up to the
// colour memory at least: a section that ends or breaks before the end of
// "cram" is refused; one that breaks after it keeps what came before.
struct Variables {
    std::vector<std::pair<std::string, Bytes>> whole;
    std::string damage;  // why a section that is not cut stopped early, or empty
};

// A variable is one byte of name length, the name, four bytes of size (low byte first), then its
// data. For cram that is 1 + 4 + 4 = 9 bytes before the 128 of data.
Variables WalkVariables(const Section& vdp) {
    const Bytes data = vdp.data;
    Variables out;
    bool cram = false;
    // The walk stops: before the colour memory, with an error saying how.
    const auto stop = [&](const std::string& cutWhere, const std::string& damage) {
        // Fail throws, so the next line runs only once cram has been kept. A cut section leaves
        // damage empty, because ReadUnpacked notes the cut from the walk itself.
        if (!cram) Fail(Where + (vdp.cut ? " ends early, " + cutWhere : " is damaged: " + damage));
        if (!vdp.cut) out.damage = Where + " is damaged: " + damage;
    };
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t nameLength = data[at];
        if (data.size() - at < 1 + nameLength + 4) {
            stop("before its colour memory (cram)", "a variable's name and size run past its end");
            return out;
        }
        const std::string name = NameOf(data.subspan(at + 1, nameLength));
        const std::uint32_t length = Number(data, at + 1 + nameLength, 4, true);
        at += 1 + nameLength + 4;
        // Only the first cram gets the checks below; a later one is kept like any other variable,
        // and Find returns the first.
        const bool isCram = !cram && name == "cram";
        // Checked before the bytes left, so a cram of the wrong size is named as such even where
        // the section is cut.
        if (isCram && length != 2 * ColourMemoryWords)
            Fail(Where + " holds a cram of " + std::to_string(length) + " bytes, not 128: not a Mega Drive state");
        if (length > data.size() - at) {
            if (isCram) stop("inside its colour memory (cram)", "its cram runs past the section's end");
            else
                stop("before its colour memory (cram)", "its variable " + name + " claims " + std::to_string(length) +
                                                            " bytes, only " + std::to_string(data.size() - at) +
                                                            " follow");
            return out;
        }
        out.whole.emplace_back(name, data.subspan(at, length));
        // Set only after the data has proved to be all there, since stop relies on it to tell a
        // refusal from a mere note.
        cram = cram || isCram;
        at += length;
    }
    if (!cram)
        Fail(Where + (vdp.cut ? " ends early, before its colour memory (cram)" : " holds no colour memory (cram)"));
    return out;
}

// The first whole variable of that name, or none.
std::optional<Bytes> Find(const Variables& variables, std::string_view name) {
    for (const auto& [n, data] : variables.whole)
        if (n == name) return data;
    return std::nullopt;
}

// Needs a cram of 128 bytes among the variables, which WalkVariables guarantees by throwing
// otherwise; hence Find's result is used unchecked for it. The other parts may be absent and are
// taken in the order that missing promises.
void ReadVariables(const Variables& variables, bool bigEndian, VideoState& state) {
    for (std::uint16_t stored : WordsFromBytes(*Find(variables, "cram"), !bigEndian)) {
        // This colour is not pushed yet, so state.cram.size() is its index in the message.
        if (!FitsLayout(stored, CramLayout::Rgb9))
            Fail("colour " + std::to_string(state.cram.size()) + " of " + Where + "'s cram is 0x" + HexText(stored, 4) +
                 ", wider than 9 bits");
        state.cram.push_back(ColourWordOf(stored, CramLayout::Rgb9));
    }
    if (const auto vram = Find(variables, "vram")) {
        if (vram->size() != VideoMemoryBytes)
            Fail(Where + " holds a vram of " + std::to_string(vram->size()) +
                 " bytes, not 65536: not a Mega Drive state");
        state.vram.assign(vram->begin(), vram->end());
        // Swapped whatever bigEndian says, as vram is low byte first in both cases: 34 12 becomes
        // 12 34. The exact size check above keeps i + 1 in range.
        for (std::size_t i = 0; i < VideoMemoryBytes; i += 2) std::swap(state.vram[i], state.vram[i + 1]);
    } else {
        state.missing.push_back(VideoMemoryPart);
    }
    if (const auto vsram = Find(variables, "vsram")) {
        if (vsram->size() < 2 * ScrollMemoryWords)
            Fail(Where + " holds a vsram of " + std::to_string(vsram->size()) +
                 " bytes, fewer than 80: not a Mega Drive state");
        // A longer vsram is accepted and trimmed: of 128 stored bytes the first 80 are kept. The
        // same goes for reg and its first 24.
        state.vsram = WordsFromBytes(vsram->first(2 * ScrollMemoryWords), !bigEndian);
    } else {
        state.missing.push_back(ScrollMemoryPart);
    }
    if (const auto reg = Find(variables, "reg")) {
        if (reg->size() < VideoRegisterCount)
            Fail(Where + " holds a reg of " + std::to_string(reg->size()) +
                 " bytes, fewer than 24: not a Mega Drive state");
        state.registers.assign(reg->begin(), reg->begin() + VideoRegisterCount);
    } else {
        state.missing.push_back(VideoRegistersPart);
    }
}

VideoState ReadUnpacked(Bytes bytes) {
    const Walk walk = WalkSections(bytes);
    const auto vdp = std::find_if(walk.sections.begin(), walk.sections.end(),
                                  [](const Section& s) { return s.name == VideoSection; });
    if (vdp == walk.sections.end()) {
        if (walk.cut)
            Fail("the state ends early, before the video chip's section (VDP), after " + Names(walk.sections));
        Fail("no video chip section (VDP) among " + Names(walk.sections));
    }
    const Variables variables = WalkVariables(*vdp);
    VideoState state;
    state.format = "mednafen state";
    ReadVariables(variables, walk.bigEndian, state);
    if (!variables.damage.empty()) AddNote(state.note, variables.damage + "; its colour memory is whole");
    // The last section shows where the bytes ran out: inside it if its own data is short, after it
    // if something later is lost. The list cannot be empty here, since VDP was found in it.
    if (walk.cut)
        AddNote(state.note, "the state ends early, " + std::string(walk.sections.back().cut ? "inside" : "after") +
                                " the section " + walk.sections.back().name + "; its colour memory is whole");
    return state;
}

}  // namespace

VideoState ReadMednafenState(std::span<const std::uint8_t> bytes) {
    if (!IsGzip(bytes)) return ReadUnpacked(bytes);
    const Unzipped unzipped = Gunzip(bytes, UnpackLimit);
    using End = Unzipped::End;
    if (unzipped.end == End::TooLarge)
        Fail("the gzip data unpacks to more than 16 MiB; a Mega Drive state is well under one");
    // A view into unzipped, which lives until the function returns; the VideoState holds copies.
    const Bytes state = unzipped.bytes;
    const std::string unpacked = std::to_string(state.size()) + " bytes";
    // Asked only of a stream that unpacked whole. With a broken one the header itself may be lost,
    // so WalkSections reports that and the handler below adds the gzip fault.
    if (unzipped.end == End::Whole && !StartsWith(state, Magic) && !StartsWith(state, OldMagic))
        throw StateError("gzip data, but not a mednafen save state (no MDFNSVST header)");
    try {
        VideoState video = ReadUnpacked(state);
        // Damage replaces any note from ReadUnpacked, while a stream that merely stops leaves an
        // earlier note standing and speaks only when the state itself read without doubt.
        if (unzipped.end == End::Damaged)
            video.note =
                "the gzip data is damaged after " + unpacked + "; the colour memory lies before that, unchecked";
        else if (unzipped.end == End::Cut && video.note.empty())
            video.note = "the gzip data stops before its check; the colour memory is whole, unchecked";
        return video;
    } catch (const StateError& e) {
        // The parse error may be just a result of the broken stream, so the message also tells how
        // far the unpacking got.
        if (unzipped.end == End::Cut)
            throw StateError(std::string(e.what()) + " (the gzip data stops after " + unpacked + ")");
        if (unzipped.end == End::Damaged)
            throw StateError(std::string(e.what()) + " (the gzip data is damaged after " + unpacked + ")");
        throw;
    }
}
