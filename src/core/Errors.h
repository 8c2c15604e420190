#pragma once
// The errors a handler can raise. None is caught inside a handler: the
// event boundary in the toolkit layer shows the message in the error box
// and the event loop goes on.
#include <cstring>
#include <stdexcept>
#include <string>

struct AppError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number text that is not an integer text.
struct EConvertError : AppError {
    using AppError::AppError;
};

// A failing file operation; ErrorCode is the system's error number, or the
// program's own code for a cause it names (file not found, invalid filename,
// too many open files, access denied, disk full, ...). SystemError is the
// system's error number behind it, 0 where the program found the cause
// itself: the codes alone cannot tell the program's 5 from the system's 5.
// SystemText is the same failure as the command line says it, in the
// system's words (strerror's) where a number is behind it.
struct EInOutError : AppError {
    EInOutError(const std::string& message, int code, int systemError = 0, const std::string& systemText = {})
        : AppError(message),
          ErrorCode(code),
          SystemError(systemError),
          SystemText(!systemText.empty() ? systemText : systemError != 0 ? std::strerror(systemError) : message) {}
    int ErrorCode;
    int SystemError;
    std::string SystemText;
};

struct EOutOfMemory : AppError {
    EOutOfMemory() : AppError("Out of memory") {}
};

struct ERangeError : AppError {
    ERangeError() : AppError("Range check error") {}
};
