#pragma once
// The scan's rows as text: a table for people, JSON and CSV for programs.
// Rows are printed one at a time as they come, so nothing grows with the file.
#include <functional>
#include <string>

#include "core/search/PaletteScore.h"

enum class ScanFormat { Table, Json, Csv };

struct ScanView {
    ScanFormat format = ScanFormat::Table;
    bool palettes = false;  // one palette a row, a table's palettes each on its own, no data
    bool runs = false;      // the runs as they are: address, length, distinct, score
};

// Swatches to follow a table row, or "" (not on a terminal, or not readable).
using SwatchText = std::function<std::string(std::int64_t address, std::int64_t length)>;

class ScanPrinter {
public:
    explicit ScanPrinter(ScanView view, SwatchText swatches = {});
    std::string Begin() const;
    std::string Row(const ScanRow& row);
    std::string End() const;

private:
    std::string Line(const ScanRow& row, const FoundPalette* palette, std::size_t index);
    ScanView view_;
    SwatchText swatches_;
    bool first_ = true;
};

// What a row is, as the table's "what" column says it: "palette",
// "21 palettes of 16", "data", "run".
std::string RowWhat(const ScanRow& row);
