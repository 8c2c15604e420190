#include "cli/Progress.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr std::int64_t kWorthABar = std::int64_t(64) << 20;  // smaller files are done before a bar helps
constexpr int kWidth = 30;
}  // namespace

ProgressBar::ProgressBar(const std::string& label, std::int64_t total)
    : label_(label), total_(total), shown_(total >= kWorthABar && ::isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    if (shown_ && drawn_ >= 0) std::fputs("\r\x1b[K", stderr);
}

void ProgressBar::Update(std::int64_t done) {
    if (!shown_ || total_ <= 0) return;
    const int percent = int(done * 100 / total_);
    if (percent == drawn_) return;
    drawn_ = percent;
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}
