/*
 * Draws a one-line percentage bar on standard error and redraws it in place. The constructor
 * decides once whether the bar shows at all; Update turns the bytes done into a percentage and
 * writes only when that changes. The destructor wipes the line, so whatever is printed next starts
 * on a clean one.
 */
#include "cli/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::int64_t kWorthABar = std::int64_t(64) << 20;  // smaller files are done before a bar helps
constexpr int kWidth = 30;
}  // namespace

int ProgressPercent(std::int64_t done, std::int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    return done >= total ? 100 : int(double(done) * 100 / double(total));
}

std::string ProgressLine(const std::string& label, int percent, int width) {
    // Keeps filled within 0 to width; otherwise width - filled could go negative and become a huge
    // string length.
    percent = std::clamp(percent, 0, 100);
    const int filled = percent * width / 100;
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return "\r" + label + " [" + std::string(std::size_t(filled), '#') + std::string(std::size_t(width - filled), ' ') +
           "] " + number;
}

ProgressBar::ProgressBar(const std::string& label, std::int64_t total)
    : label_(label), total_(total), shown_(total >= kWorthABar && ::isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    if (shown_ && drawn_ >= 0) std::fputs("\r\x1b[K", stderr);
}

void ProgressBar::Update(std::int64_t done) {
    if (!shown_) return;
    const int percent = ProgressPercent(done, total_);
    if (percent == drawn_) return;
    drawn_ = percent;
    std::fputs(ProgressLine(label_, percent, kWidth).c_str(), stderr);
    std::fflush(stderr);
}
