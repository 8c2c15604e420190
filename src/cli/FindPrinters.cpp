/*
 * Turns a finished search into the text that find prints; it builds strings and leaves the
 * printing to its caller. FindText writes a heading, a notice if the file's byte order turned out
 * swapped, and then a block for each line of the dump. Block branches on the line's kind: an
 * unsought or missing line ends early, while a found one goes on to its addresses and a show
 * command for the first hit. A line of a found kind must therefore carry at least one hit.
 */
#include "cli/FindPrinters.h"

#include <cstdio>

#include "core/text/IntegerText.h"

namespace {

constexpr std::size_t kShownAddresses = 8;

std::string Words(const std::vector<std::uint16_t>& line) {
    std::string text;
    for (auto w : line) {
        if (!text.empty()) text += ',';
        text += ColourText(w);
    }
    return text;
}

std::string Where(const FindHit& hit) {
    return AddressText(std::uint64_t(hit.address)) +
           (hit.first > 0 ? " (from colour " + std::to_string(hit.first) + ")" : "");
}

// Differing colours 3 and 7 give "; 2 differ: 3 7". The text starts with its own separator, so it
// can be appended straight after an address.
std::string Differ(const FindHit& hit) {
    if (hit.differ.empty()) return "";
    std::string out = "; " + std::to_string(hit.differ.size());
    out += hit.differ.size() == 1 ? " differs:" : " differ:";
    for (int i : hit.differ) out.append(" ").append(std::to_string(i));
    if (hit.cycled) out += " (the line's own colours, cycled)";
    return out;
}

// The addresses after the first few, and how many more were counted.
std::string More(const LineAnswer& line, std::size_t from) {
    std::string out;
    std::size_t shown = 0;
    // The cap applies to the index, not to the number shown: from 1, where the caller has already
    // printed the first hit, at most seven addresses follow.
    for (std::size_t i = from; i < line.hits.size() && i < kShownAddresses; ++i, ++shown)
        out.append(" ").append(Where(line.hits[i]));
    // The count can exceed the hits listed: 12 counted and eight printed end in "and 4 more". If
    // no address was printed, the "and" is left out.
    const std::int64_t more = line.count - std::int64_t(from + shown);
    if (more > 0) out += (out.empty() ? " " : " and ") + std::to_string(more) + " more";
    return out;
}

// Each number brings a leading space. StrayInDump cuts off the first one inside its brackets,
// which works only because it has already returned for an empty list.
std::string Indices(const std::vector<int>& colours) {
    std::string out;
    for (int i : colours) out.append(" ").append(std::to_string(i));
    return out;
}

// The dump's words with bits the console ignores, and what is sought instead.
std::string StrayInDump(const LineAnswer& line) {
    if (line.stray.empty()) return "";
    std::string out = "  " + std::to_string(line.stray.size()) +
                      (line.stray.size() == 1 ? " colour holds" : " colours hold") +
                      " bits the console ignores (" + Indices(line.stray).substr(1) + "), sought as";
    for (int i : line.stray) out.append(" ").append(ColourText(SoughtColour(line.words[std::size_t(i)])));
    return out + "\n";
}

std::string StrayInFile(const FindHit& hit) {
    if (hit.stray.empty()) return "";
    return std::string(hit.stray.size() == 1 ? "  colour" : "  colours") + Indices(hit.stray) +
           (hit.stray.size() == 1 ? " is" : " are") + " stored there with bits the console ignores\n";
}

// 300 bytes, 2 KiB, 1.5 MiB.
std::string SizeText(std::int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    double size = double(bytes) / 1024;
    int unit = 0;
    // 1,572,864 bytes are 1536 KiB and, after one more division, 1.5 MiB. The bound on unit stops
    // at TiB, the last name in the table.
    for (; size >= 1024 && unit < 3; ++unit) size /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", size);
    std::string number = text;
    // 2048 bytes format as 2.0 and are shortened to 2 KiB.
    if (number.ends_with(".0")) number.resize(number.size() - 2);
    return number + " " + units[unit];
}

// A line with no two differing colours side by side anywhere: how it stands.
std::string Nowhere(const LineAnswer& line, const FindAnswer& answer) {
    const LineStanding& s = line.standing;
    const std::string size = std::to_string(line.words.size());
    // A line shorter than minColours is measured against its own length, since it could never have
    // that many in place.
    if (s.best == 0)
        return "  not found, not even " + std::to_string(std::min<int>(answer.minColours, int(line.words.size()))) +
               " colours in place\n";
    std::string out = "  not found: " + std::to_string(s.best) + " of " + size + " colours in place ";
    // Here the best count comes from runs of one repeated word, so the runs are described instead
    // of a single address.
    if (s.padding == s.best) {
        const std::string word = ColourText(s.word);
        if (s.stretches > 1)
            return out + "everywhere in " + std::to_string(s.stretches) + " stretches of " + word + " (" +
                   SizeText(s.bytes) + "), the first at " + AddressText(std::uint64_t(s.first)) + "\n";
        // An odd last byte holds no whole word, so 4096 bytes of one word fill a file of 4097.
        // With a negative fileSize the whole file is never claimed.
        const bool wholeFile = answer.fileSize >= 0 && s.first == 0 && s.bytes >= answer.fileSize / 2 * 2;
        return out + "everywhere in " + SizeText(s.bytes) + " of " + word +
               (wholeFile ? "" : " at " + AddressText(std::uint64_t(s.first))) + "\n";
    }
    FindHit at;
    // A negative address puts the start of the line before the file, so the colours that fall
    // outside are skipped. From -3 that is two colours, and the text names byte 1, from colour 2.
    at.first = s.address < 0 ? int((-s.address + 1) / 2) : 0;
    at.address = s.address + 2 * at.first;
    out += "at " + Where(at);
    if (s.count > 1) out += " and " + std::to_string(s.count - 1) + " more";
    return out + ", never two side by side that differ\n";
}

// Only a fade has a number of levels to tell; halving is named without one.
std::string ChangeText(LevelChange change) {
    if (change.kind == LevelChange::Halved) return "scaled (levels halved)";
    return "looks faded (" + std::to_string(change.levels) + (change.levels == 1 ? " level" : " levels") + " down)";
}

std::string Block(const LineAnswer& line, std::size_t index, const FindAnswer& answer, const FindNames& names) {
    std::string out = "line " + std::to_string(index) + ": " + Words(line.words) + "\n" + StrayInDump(line);
    const std::string size = std::to_string(line.words.size());
    switch (line.kind) {
    case LineAnswer::NotSought: return out + "  one repeated word: not sought\n";
    case LineAnswer::Nowhere: return out + Nowhere(line, answer);
    case LineAnswer::Whole: out += "  whole (" + size + " words) at" + More(line, 0) + "\n"; break;
    case LineAnswer::InPlace:
    case LineAnswer::Changed: {
        const FindHit& best = line.hits[0];
        out += "  " + (line.kind == LineAnswer::Changed ? ChangeText(line.change) + ": " : "") +
               std::to_string(line.inPlace) + " of " + size + " colours " +
               (line.kind == LineAnswer::Changed ? "" : "in place ") + "at " + Where(best) + Differ(best) + "\n";
        if (line.count > 1) out += "  also at" + More(line, 1) + "\n";
        break;
    }
    }
    const FindHit& hit = line.hits[0];
    out += StrayInFile(hit);
    // The address is written with 0x because a shell would expand a $, though ParseAddress takes
    // both. The byte order flag is repeated so that show reads the words in the order in which
    // they were found.
    out += "  cromlet-cli show " + names.quotedFile + " 0x" + HexText(std::uint64_t(hit.address)) + " --length " +
           std::to_string(hit.length) + (answer.littleEndian ? " --little-endian" : "") + "\n";
    return out;
}

}  // namespace

std::string FindText(const FindAnswer& answer, const FindNames& names) {
    std::string out = names.dump + ": " + answer.source + ", " + std::to_string(answer.lines.size()) +
                      (answer.lines.size() == 1 ? " line\n" : " lines\n");
    // By now littleEndian names the order in which the hits below were found, not the one the file
    // was first read in.
    if (answer.fileSwapped)
        out += names.file + ": no line lies whole in it as read; its words seem to be stored " +
               (answer.littleEndian ? "low" : "high") + " byte first, as found below\n";
    for (std::size_t l = 0; l < answer.lines.size(); ++l) out += Block(answer.lines[l], l, answer, names);
    return out;
}
