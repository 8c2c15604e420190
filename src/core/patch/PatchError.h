#pragma once
#include <stdexcept>

// A patch that the format cannot express; the message says why.
struct PatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
