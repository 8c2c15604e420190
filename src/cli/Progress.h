#pragma once
// A progress bar on standard error for long passes over a file, drawn only
// when standard error is a terminal.
#include <cstdint>
#include <string>

class ProgressBar {
public:
    ProgressBar(const std::string& label, std::int64_t total);
    ~ProgressBar();
    void Update(std::int64_t done);

private:
    std::string label_;
    std::int64_t total_;
    bool shown_ = false;
    int drawn_ = -1;  // percent last drawn
};
