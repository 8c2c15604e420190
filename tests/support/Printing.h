#pragma once
// How test values read in failure messages and in test names, shared by the
// unit and the widget tests. Test names must not change between runs, so a
// table row is named by its own `name`, never by its bytes.
#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

#include "core/colour/ColourWord.h"

// Colours as (r, g, b). RGB lives in the global namespace, where the test
// framework looks for its printer.
inline void PrintTo(const RGB& c, std::ostream* os) {
    *os << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
}

namespace rows {

// A table row that carries its name: `const char* name` or the like.
template <class Row>
concept Named = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

// Rows print as their name. The test framework finds a printer only in the
// row's own namespace, so a test file that declares rows in an anonymous
// namespace brings this one in with `using rows::PrintTo;`.
template <Named Row>
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over named rows.
struct ByName {
    template <Named Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

// For rows without names: the index, zero-padded to three digits, so that no
// test's name begins another's (`ctest -R .../1` would also run .../10).
struct ByIndex {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        const std::string digits = std::to_string(info.index);
        return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    }
};

}  // namespace rows
