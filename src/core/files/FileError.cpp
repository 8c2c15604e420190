/*
 * Builds FileError values from a subject and the system's or the program's cause.
 */
#include "core/files/FileError.h"

#include <cstring>

FileError SystemFileError(const std::string& subject, int error) { return {subject, std::strerror(error)}; }

FileError FileErrorOf(const std::string& subject, const EInOutError& error) { return {subject, error.SystemText}; }
