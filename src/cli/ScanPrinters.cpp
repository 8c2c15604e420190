/*
 * Turns scan rows into text as a table, JSON or CSV. A caller prints Begin, then Row for each row,
 * then End, all from the same printer. Row decides whether a row becomes one line or a line per
 * palette, and Line formats each of these. The printer remembers whether a JSON object has been
 * written yet, which places the commas and the closing bracket, so the text must be printed in the
 * order it was made.
 */
#include "cli/ScanPrinters.h"

#include <cstdio>

#include "core/text/IntegerText.h"

namespace {

// Data leaves the switch and shares the last return, so a value outside the listed kinds reads as
// "data" too.
const char* KindName(RowKind kind) {
    switch (kind) {
    case RowKind::Palette: return "palette";
    case RowKind::Table: return "table";
    case RowKind::Run: return "run";
    case RowKind::Data: break;
    }
    return "data";
}

// Text beyond 255 characters is cut, so lists of open length are appended by the callers and not
// formatted here. The values must match the conversions exactly, which is why 64-bit numbers are
// cast to long long for %lld.
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string JsonList(const std::vector<std::uint32_t>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "]";
}

std::string JsonPalette(const FoundPalette& p) {
    return Format("{\"address\": %lld, \"length\": %d, \"distinct\": %d, \"score\": %d, \"referrers\": ",
                  static_cast<long long>(p.address), p.length, p.distinct, p.score) +
           JsonList(p.referrers) + "}";
}

// The referrers as one CSV field: addresses apart by spaces.
std::string CsvList(const std::vector<std::uint32_t>& values) {
    // Spaces and not commas, so that the list stays a single field without quoting; no referrers
    // give an empty field.
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

// The first referrer after a table row, and how many more there are.
std::string FirstReferrer(const std::vector<std::uint32_t>& values) {
    // With three referrers the row ends in the first one's address and "+2"; with one there is no
    // count.
    if (values.empty()) return "";
    std::string out = "  <- " + AddressText(values[0]);
    if (values.size() > 1) out += " +" + std::to_string(values.size() - 1);
    return out;
}

}  // namespace

// The length of the first palette stands for the whole table, whose palettes are of equal length.
// A table row without palettes falls back to the plain kind name.
std::string RowWhat(const ScanRow& row) {
    if (row.kind == RowKind::Table && !row.palettes.empty())
        return std::to_string(row.palettes.size()) + " palettes of " + std::to_string(row.palettes[0].length);
    return KindName(row.kind);
}

ScanPrinter::ScanPrinter(ScanView view, SwatchText swatches) : view_(view), swatches_(std::move(swatches)) {}

std::string ScanPrinter::Begin() const {
    switch (view_.format) {
    // No line break here: Line starts each object with its own.
    case ScanFormat::Json: return "[";
    case ScanFormat::Csv:
        return view_.runs ? "address,length,distinct,score\n"
                          : "address,length,distinct,score,kind,table,index,count,referrers\n";
    case ScanFormat::Table: break;
    }
    return view_.runs ? "address     length  distinct  score\n"
                      : "address     what                 length  distinct  score\n";
}

std::string ScanPrinter::End() const {
    if (view_.format != ScanFormat::Json) return "";
    // Without rows the output is "[]" on one line; otherwise the bracket goes on a line of its own
    // after the last object.
    return first_ ? "]\n" : "\n]\n";
}

std::string ScanPrinter::Row(const ScanRow& row) {
    // A row of palettes is one line, or with view_.palettes (and always in
    // CSV) a line for each of its palettes; data has none and stays whole.
    const bool each = !view_.runs && (view_.palettes || (view_.format == ScanFormat::Csv && !row.palettes.empty()));
    // With view_.palettes a row that has none, such as data, prints nothing. Otherwise a table of
    // 21 palettes is one line in the table format and 21 lines in CSV.
    if (!each) return view_.palettes && row.palettes.empty() ? "" : Line(row, nullptr, 0);
    std::string out;
    for (std::size_t i = 0; i < row.palettes.size(); ++i) out += Line(row, &row.palettes[i], i);
    return out;
}

// A null palette means the row as a whole, and index is then of no use. With a palette the numbers
// are its own, while kind, count and the table's address still come from the row.
std::string ScanPrinter::Line(const ScanRow& row, const FoundPalette* palette, std::size_t index) {
    const std::int64_t address = palette ? palette->address : row.address;
    const std::int64_t length = palette ? palette->length : row.length;
    const std::int32_t distinct = palette ? palette->distinct : row.distinct;
    const int score = palette ? palette->score : row.score;
    const std::vector<std::uint32_t>& referrers = palette ? palette->referrers : row.referrers;
    const bool inTable = row.kind == RowKind::Table;
    const auto count = row.palettes.size();
    const auto ll = [](std::int64_t v) { return static_cast<long long>(v); };
    std::string out;
    switch (view_.format) {
    case ScanFormat::Csv: {
        out = Format("%lld,%lld,%d,%d", ll(address), ll(length), distinct, score);
        // Each line keeps the nine fields Begin names: a row that is no table leaves table, index
        // and count empty through the three commas. The index counts from 0 here and in JSON, but
        // from 1 in the table format.
        if (!view_.runs)
            out += (inTable ? Format(",table,%lld,%zu,%zu", ll(row.address), index, count)
                            : std::string(",") + KindName(row.kind) + ",,,") +
                   "," + CsvList(referrers);
        return out + "\n";
    }
    case ScanFormat::Json: {
        // The comma goes before each object but the first, as it is not known at this point
        // whether another row will follow.
        out = first_ ? "\n  " : ",\n  ";
        first_ = false;
        out += Format("{\"address\": %lld, ", ll(address));
        if (!view_.runs) {
            out += std::string("\"kind\": \"") + KindName(row.kind) + "\", ";
            // A palette listed on its own names its table's address and its place in it; the table
            // as a whole gives the number of palettes instead.
            if (inTable)
                out += palette ? Format("\"table\": %lld, \"index\": %zu, ", ll(row.address), index)
                               : Format("\"count\": %zu, ", count);
        }
        out += Format("\"length\": %lld, \"distinct\": %d, \"score\": %d", ll(length), distinct, score);
        if (!view_.runs) out += ", \"referrers\": " + JsonList(referrers);
        // Only a whole row carries the nested list, which is empty for a row without palettes.
        if (!view_.runs && !palette) {
            out += ", \"palettes\": [";
            for (std::size_t i = 0; i < count; ++i) out += (i ? ", " : "") + JsonPalette(row.palettes[i]);
            out += "]";
        }
        return out + "}";
    }
    case ScanFormat::Table: break;
    }
    if (view_.runs) {
        out = Format("%-10s %7lld  %8d  %5d", AddressText(std::uint64_t(address)).c_str(), ll(length), distinct, score);
    } else {
        const std::string what =
            palette && inTable ? "palette " + std::to_string(index + 1) + " of " + std::to_string(count) : RowWhat(row);
        // The widths match the heading from Begin. They pad but do not cut, so a longer
        // description pushes the later columns to the right.
        out = Format("%-10s  %-18s %7lld  %8d  %5d", AddressText(std::uint64_t(address)).c_str(), what.c_str(),
                     ll(length), distinct, score) +
              FirstReferrer(referrers);
    }
    // An empty strip, as for a file that cannot be read again, adds nothing, so the row gets no
    // trailing spaces.
    if (swatches_) {
        const std::string strip = swatches_(address, length);
        if (!strip.empty()) out += "  " + strip;
    }
    return out + "\n";
}
