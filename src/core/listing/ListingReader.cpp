#include "core/listing/ListingReader.h"

#include <algorithm>
#include <string_view>

#include "core/text/IntegerText.h"

namespace {

// Field n (n >= 0) of text split at a delimiter that is not empty, searched
// left to right; each occurrence ends one field.
std::string_view FieldFromStart(std::string_view text, std::string_view delimiter, std::int64_t n) {
    std::size_t start = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) return {};
        start = at + delimiter.size();
    }
    const std::size_t end = text.find(delimiter, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// What a listing line holds after "dc.w", comment and blanks taken out.
std::string WordList(std::string_view line) {
    std::string_view t = FieldFromStart(line, "dc.w", 1);
    t = FieldFromStart(t, ";", 0);
    std::string list;
    list.reserve(t.size());
    std::copy_if(t.begin(), t.end(), std::back_inserter(list), [](char c) { return c != '\t' && c != ' '; });
    return list;
}

std::uint16_t FieldWord(std::string_view field) {
    std::int32_t value = 0;
    if (!TryStrToInt(field, value)) return 0;
    return static_cast<std::uint16_t>(value);  // the low 16 bits
}

}  // namespace

std::vector<std::uint16_t> ReadListing(const std::vector<std::string>& lines, std::int32_t limit) {
    std::vector<std::uint16_t> words;
    for (const std::string& line : lines) {
        if (static_cast<std::int64_t>(words.size()) >= limit) break;
        const std::string list = WordList(line);
        // Fields split in one pass: field k is what lies between the k-th
        // and the (k+1)-th comma, and the first empty one ends the line.
        std::string_view rest = list;
        while (static_cast<std::int64_t>(words.size()) < limit) {
            const std::size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            if (field.empty()) break;
            words.push_back(FieldWord(field));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return words;
}
