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

// The share done, 0 to 100 whatever done is: a file may grow while it is read.
int ProgressPercent(std::int64_t done, std::int64_t total);
// The bar's line for that share, always width cells between the brackets.
std::string ProgressLine(const std::string& label, int percent, int width);
