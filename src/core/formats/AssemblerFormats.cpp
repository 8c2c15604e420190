// Assembler source holding words: "dc.w $0EEE" lines as 68000 assemblers
// take them, and ".word 0x0EEE" lines as the GNU assembler takes them. A
// file may hold several palettes, each under its label.
#include <algorithm>
#include <cctype>

#include "core/formats/FormatParts.h"
#include "core/listing/ListingReader.h"
#include "core/listing/ListingWriter.h"
#include "core/text/IntegerText.h"

namespace palette_formats {

namespace {

constexpr std::size_t GasWordsPerLine = 16;

// The words under one label, or under several that follow one another
// with nothing between them; the first group may have no label.
struct Group {
    std::vector<std::string> labels;
    std::vector<std::uint16_t> words;
};

bool StartsIdentifier(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@';
}
bool InIdentifier(char c) { return StartsIdentifier(c) || std::isdigit(static_cast<unsigned char>(c)); }

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The GNU assembler's directives for 16-bit words, when the text starts with one.
bool IsGasWordDirective(std::string_view text) {
    const std::size_t end = text.find_first_of(" \t");
    const std::string directive = Lower(text.substr(0, end));
    return directive == ".word" || directive == ".short" || directive == ".hword" || directive == ".2byte";
}

bool IsDataDirective(std::string_view text) { return text.starts_with("dc.w") || IsGasWordDirective(text); }

// The label a line starts with, taken off the line: "Name:" anywhere before
// the first blank, or at the start of the line without a colon when data follows.
std::string TakeLabel(std::string_view& line) {
    const std::string_view text = Trimmed(line);
    if (text.empty() || !StartsIdentifier(text.front()) || IsDataDirective(text)) return {};
    std::size_t end = 1;
    while (end < text.size() && InIdentifier(text[end])) ++end;
    const std::string_view name = text.substr(0, end);
    if (end < text.size() && text[end] == ':') {
        line = text.substr(end + 1);
        return std::string(name);
    }
    const bool atStart = !line.empty() && line.front() == text.front();
    const std::string_view rest = Trimmed(text.substr(end));
    if (!atStart || end == text.size() || rest.size() == text.size() - end || !IsDataDirective(rest)) return {};
    line = rest;
    return std::string(name);
}

// The line without the GNU assembler's comments: "|", ";" and "//" to the
// end, "/* */" within the line.
std::string_view GasCode(std::string_view line, std::string& buffer) {
    buffer.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|' || line[i] == ';' || line.compare(i, 2, "//") == 0) break;
        if (line.compare(i, 2, "/*") == 0) {
            const std::size_t close = line.find("*/", i + 2);
            if (close == std::string_view::npos) break;
            i = close + 1;
            buffer += ' ';
            continue;
        }
        buffer += line[i];
    }
    return buffer;
}

// The words after ".word": numbers as the GNU assembler writes them, a minus
// sign allowed; anything else is an error, since it would assemble to
// something this reader cannot know.
void ReadGasWords(std::string_view line, std::size_t lineIndex, std::vector<std::uint16_t>& words) {
    std::string buffer;
    std::string_view rest = Trimmed(GasCode(line, buffer));
    rest.remove_prefix(std::min(rest.size(), rest.find_first_of(" \t")));
    const std::string where = "line " + std::to_string(lineIndex + 1) + ", ";
    if (Trimmed(rest).empty()) Fail(where + "\".word\" without a word");
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view field = Trimmed(rest.substr(0, comma));
        const bool negative = field.starts_with('-');
        if (negative) field = Trimmed(field.substr(1));
        const std::optional<std::uint32_t> value = CNumber(field);
        if (!value) Fail(where + Quoted(field) + ", is not a number");
        if (*value > (negative ? 0x8000u : 0xFFFFu)) Fail(where + Quoted(field) + ", exceeds 16 bits");
        if (words.size() == MaxTextColours + 1) return;
        words.push_back(static_cast<std::uint16_t>(negative ? 0x10000u - *value : *value));
        if (comma == std::string_view::npos) return;
        rest.remove_prefix(comma + 1);
    }
}

std::vector<Group> Groups(std::span<const std::uint8_t> bytes) {
    std::vector<Group> groups(1);
    std::size_t total = 0;
    const std::vector<std::string_view> lines = TextLines(bytes);
    for (std::size_t i = 0; i < lines.size() && total <= MaxTextColours; ++i) {
        std::string_view line = lines[i];
        std::string label = TakeLabel(line);
        if (!label.empty()) {
            if (!groups.back().words.empty()) groups.emplace_back();
            groups.back().labels.push_back(std::move(label));
        }
        std::vector<std::uint16_t>& words = groups.back().words;
        const std::size_t before = words.size();
        if (IsGasWordDirective(Trimmed(line))) ReadGasWords(line, i, words);
        else if (line.find("dc.w") != std::string_view::npos) {
            // The window's reader, tolerant as it is there.
            const std::vector<std::uint16_t> read =
                ReadListing({std::string(line)}, static_cast<std::int32_t>(MaxTextColours + 1 - total));
            words.insert(words.end(), read.begin(), read.end());
        }
        total += words.size() - before;
    }
    if (total == 0) Fail("no words after \"dc.w\" or \".word\" on any line");
    if (total > MaxTextColours) Fail("more than " + std::to_string(MaxTextColours) + " words; that is no palette");
    std::erase_if(groups, [](const Group& group) { return group.words.empty(); });
    return groups;
}

std::string LabelList(const std::vector<Group>& groups) {
    std::string list;
    for (const Group& group : groups)
        list += (list.empty() ? "" : ", ") + (group.labels.empty() ? "(words before any label)" : group.labels.back());
    return list;
}

}  // namespace

std::vector<std::uint16_t> ReadAssembler(std::span<const std::uint8_t> bytes, std::string_view label) {
    std::vector<Group> groups = Groups(bytes);
    if (!label.empty()) {
        for (Group& group : groups)
            if (std::find(group.labels.begin(), group.labels.end(), label) != group.labels.end())
                return std::move(group.words);
        Fail("no words under the label " + Quoted(label) + "; the file holds " + LabelList(groups));
    }
    if (groups.size() > 1) {
        std::vector<std::string> labels;
        for (const Group& group : groups)
            if (!group.labels.empty()) labels.push_back(group.labels.back());
        throw AmbiguousPaletteError(
            "the file holds " + std::to_string(groups.size()) + " palettes: " + LabelList(groups), labels);
    }
    return std::move(groups.front().words);
}

void CheckIdentifier(std::string_view name) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    const auto letterOrDigit = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)); };
    if (name.empty() || !letter(name.front()) || !std::all_of(name.begin(), name.end(), letterOrDigit))
        Fail("the name " + Quoted(name) + " is no identifier: letters, digits and \"_\", not a digit first");
}

namespace {

std::string Label(const std::string& name) {
    if (name.empty()) return {};
    CheckIdentifier(name);
    return name + ":\n";
}

}  // namespace

std::vector<std::uint8_t> WriteListingFile(std::span<const std::uint16_t> words, const std::string& name) {
    // One line end after the last line too, as text files end.
    const std::string text = Label(name) + WriteListingLines({words.begin(), words.end()}) + '\n';
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> WriteGas(std::span<const std::uint16_t> words, const std::string& name) {
    const std::string label = Label(name);
    std::string text = "| Mega Drive colour words, 0000BBB0GGG0RRR0\n";
    if (!name.empty()) text += "\t.globl\t" + name + "\n\t.even\n" + label;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += i % GasWordsPerLine == 0 ? "\t.word\t" : ",";
        text += "0x" + HexText(words[i], 4);
        if (i % GasWordsPerLine == GasWordsPerLine - 1 || i + 1 == words.size()) text += '\n';
    }
    return {text.begin(), text.end()};
}

}  // namespace palette_formats
