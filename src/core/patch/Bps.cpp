#include "core/patch/Bps.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/patch/Compare.h"

namespace bps {

namespace {

enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// Shorter matches cost more as an action than as literal bytes.
constexpr std::size_t kShortestMatch = 4;
// Moved data is looked for once this many literal bytes were written: an
// edit of a few colours never pays for indexing the source.
constexpr std::size_t kIndexAfter = 256;
constexpr std::size_t kKey = 8;  // bytes hashed to find moved data

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0, nullptr, 0);
    // zlib takes lengths as uInt: large files go in pieces.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = std::min<std::size_t>(bytes.size() - at, std::size_t(1) << 30);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(piece));
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

void PutCrc(std::vector<std::uint8_t>& out, std::uint32_t crc) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

void PutOffset(std::vector<std::uint8_t>& out, std::int64_t delta) {
    PutNumber(out, std::uint64_t(delta < 0 ? -delta : delta) << 1 | (delta < 0 ? 1 : 0));
}

std::uint64_t KeyAt(const std::uint8_t* p) {
    std::uint64_t key;
    std::memcpy(&key, p, kKey);
    return key * 0x9E3779B97F4A7C15ull;
}

// Where each 8-byte key of the source last occurs, in a table of 2^bits slots.
class SourceIndex {
public:
    explicit SourceIndex(std::span<const std::uint8_t> source) : source_(source) {
        while ((std::size_t(1) << bits_) < source.size() && bits_ < 26) ++bits_;
        slots_.assign(std::size_t(1) << bits_, 0);
        for (std::size_t at = 0; at + kKey <= source.size(); ++at)
            slots_[KeyAt(source.data() + at) >> (64 - bits_)] = std::uint32_t(at + 1);
    }
    // The longest match found for the bytes at p (length 0: none).
    std::pair<std::size_t, std::size_t> Find(const std::uint8_t* p, std::size_t left) const {
        if (left < kKey) return {0, 0};
        const std::uint32_t slot = slots_[KeyAt(p) >> (64 - bits_)];
        if (slot == 0) return {0, 0};
        const std::size_t at = slot - 1;
        return {at, patching::SameLength(source_.data() + at, p, std::min(left, source_.size() - at))};
    }

private:
    std::span<const std::uint8_t> source_;
    int bits_ = 10;
    std::vector<std::uint32_t> slots_;
};

class Encoder {
public:
    Encoder(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> source, std::span<const std::uint8_t> target)
        : out_(out), source_(source), target_(target) {}

    void Run() {
        const std::size_t size = target_.size();
        while (at_ < size) {
            if (const std::size_t n = InPlace(); n >= kShortestMatch || (n > 0 && at_ + n == size)) {
                Emit(SourceRead, n);
            } else if (const std::size_t r = Repeat(); r >= kShortestMatch) {
                Emit(TargetCopy, r, at_ - 1);
            } else if (const auto [from, length] = Moved(); length >= kShortestMatch) {
                Emit(SourceCopy, length, from);
            } else {
                ++literal_;
                ++at_;
                ++written_;
            }
        }
        Flush();
    }

private:
    std::size_t InPlace() const {
        if (at_ >= source_.size()) return 0;
        return patching::SameLength(source_.data() + at_, target_.data() + at_,
                                    std::min(source_.size(), target_.size()) - at_);
    }
    // How many bytes from here repeat the one before.
    std::size_t Repeat() const {
        if (at_ == 0) return 0;
        std::size_t n = 0;
        while (at_ + n < target_.size() && target_[at_ + n] == target_[at_ - 1]) ++n;
        return n;
    }
    std::pair<std::size_t, std::size_t> Moved() {
        if (written_ < kIndexAfter) return {0, 0};
        if (!index_) index_ = std::make_unique<SourceIndex>(source_);
        return index_->Find(target_.data() + at_, target_.size() - at_);
    }
    // The literal bytes gathered so far, as one TargetRead.
    void Flush() {
        if (literal_ == 0) return;
        PutNumber(out_, (literal_ - 1) << 2 | TargetRead);
        out_.insert(out_.end(), target_.begin() + std::ptrdiff_t(at_ - literal_),
                    target_.begin() + std::ptrdiff_t(at_));
        literal_ = 0;
    }
    void Emit(Action action, std::size_t length, std::size_t from = 0) {
        Flush();
        PutNumber(out_, (length - 1) << 2 | action);
        if (action == SourceCopy) {
            PutOffset(out_, std::int64_t(from) - std::int64_t(sourceNext_));
            sourceNext_ = from + length;
        } else if (action == TargetCopy) {
            PutOffset(out_, std::int64_t(from) - std::int64_t(targetNext_));
            targetNext_ = from + length;
        }
        at_ += length;
    }

    std::vector<std::uint8_t>& out_;
    std::span<const std::uint8_t> source_, target_;
    std::size_t at_ = 0;          // the next target byte
    std::size_t literal_ = 0;     // bytes before at_ waiting for a TargetRead
    std::size_t written_ = 0;     // literal bytes so far
    std::size_t sourceNext_ = 0;  // where the last SourceCopy ended
    std::size_t targetNext_ = 0;  // where the last TargetCopy ended
    std::unique_ptr<SourceIndex> index_;
};

}  // namespace

void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (;;) {
        const std::uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

std::vector<std::uint8_t> MakePatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                                    std::string_view metadata) {
    std::vector<std::uint8_t> out = {'B', 'P', 'S', '1'};
    PutNumber(out, source.size());
    PutNumber(out, target.size());
    PutNumber(out, metadata.size());
    out.insert(out.end(), metadata.begin(), metadata.end());
    Encoder(out, source, target).Run();
    PutCrc(out, Crc(source));
    PutCrc(out, Crc(target));
    PutCrc(out, Crc(out));
    return out;
}

}  // namespace bps
