/*
 * Recognises a save state by its first bytes and passes it to the reader in the matching table
 * row. Testing, looking up and reading share one search, so they cannot disagree about what counts
 * as a state. A command can then have the result checked for the parts it needs.
 */
#include "core/state/SaveState.h"

#include <algorithm>
#include <string>

#include "core/state/BlastemState.h"
#include "core/state/GstState.h"
#include "core/state/MednafenState.h"
#include "core/state/StateBytes.h"
#include "core/state/StateError.h"

namespace {

// mednafen writes gzip data unless told not to; gzip's magic and its one
// method (deflate) are all a gzip file is known by.
constexpr StateFormat Formats[] = {
    {"BLSTSZ", "blastem state", ReadBlastemState},         {"GST", "GST state", ReadGstState},
    {"MDFNSVST", "mednafen state", ReadMednafenState},     {"MEDNAFENSVESTATE", "mednafen state", ReadMednafenState},
    {"\x1F\x8B\x08", "mednafen state", ReadMednafenState},
};

}  // namespace

std::span<const StateFormat> StateFormats() { return Formats; }

const StateFormat* StateFormatOf(std::span<const std::uint8_t> bytes) {
    // The first match wins. No magic here begins another, so the order of the rows does not
    // matter; a shorter one that did would have to come later.
    for (const StateFormat& format : Formats)
        if (state_bytes::StartsWith(bytes, format.magic)) return &format;
    return nullptr;
}

bool IsSaveState(std::span<const std::uint8_t> bytes) { return StateFormatOf(bytes) != nullptr; }

VideoState ReadVideoState(std::span<const std::uint8_t> bytes) {
    const StateFormat* format = StateFormatOf(bytes);
    if (!format) throw StateError("not a save state this program knows");
    return format->read(bytes);
}

// The message follows the order of state.missing, not of parts; a missing part the command did not
// ask for is passed over.
void RequireParts(const VideoState& state, std::span<const char* const> parts) {
    std::string lacking;
    for (const std::string& part : state.missing)
        if (std::find_if(parts.begin(), parts.end(), [&](const char* p) { return part == p; }) != parts.end())
            lacking += (lacking.empty() ? "" : ", ") + part;
    if (lacking.empty()) return;
    throw StateError(state.format + ": no " + lacking + " in this state" +
                     (state.note.empty() ? "" : " (" + state.note + ")"));
}
