#pragma once
// A save state or colour-memory dump that cannot be read; the message names
// the format and the part that is wrong or missing.
#include <stdexcept>

struct StateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
