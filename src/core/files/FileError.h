#pragma once
// A file that cannot be read or written, said as cat and cp say it: what it
// is (a path, "-", "standard output") and the cause in the system's words.
// The window says the same causes in its own texts (EInOutError).
#include <stdexcept>
#include <string>

#include "core/Errors.h"

struct FileError : std::runtime_error {
    FileError(const std::string& subject, const std::string& reason)
        : std::runtime_error(subject + ": " + reason), subject(subject), reason(reason) {}
    std::string subject;
    std::string reason;
};

// The system's words for an error number ("No such file or directory").
FileError SystemFileError(const std::string& subject, int error);

// A failed read or write of the safe file calls, in the system's words
// where a number is behind it, else in the program's own.
FileError FileErrorOf(const std::string& subject, const EInOutError& error);
