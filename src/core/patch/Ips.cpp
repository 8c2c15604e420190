#include "core/patch/Ips.h"

#include <algorithm>
#include <string>

#include "core/patch/Compare.h"

namespace ips {

namespace {

constexpr std::size_t kRecordHead = 5;  // offset and length
constexpr std::size_t kRunRecord = 8;   // offset, zero, count, byte

void Put(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Writer {
public:
    Writer(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> edited) : out_(out), edited_(edited) {}

    // Plain records for [from, to), split at the longest a record holds.
    void Literal(std::size_t from, std::size_t to) {
        while (from < to) {
            const std::size_t start = Start(from);
            const std::size_t end = std::min(to, start + kLongestRecord);
            Head(start, end - start);
            out_.insert(out_.end(), edited_.begin() + std::ptrdiff_t(start), edited_.begin() + std::ptrdiff_t(end));
            from = end;
        }
    }

    // Run-length records for [from, to), all one byte.
    void Run(std::size_t from, std::size_t to) {
        while (from < to) {
            if (from == kEofOffset) {  // the byte before may differ: a plain record takes both
                Literal(from, from + 1);
                ++from;
                continue;
            }
            const std::size_t end = std::min(to, from + kLongestRecord);
            Head(from, 0);
            Put(out_, end - from, 2);
            out_.push_back(edited_[from]);
            from = end;
        }
    }

private:
    // A record may not start at the offset that spells "EOF": it starts one
    // byte earlier and writes the edited byte there once more.
    std::size_t Start(std::size_t from) const { return from == kEofOffset ? from - 1 : from; }

    void Head(std::size_t offset, std::size_t length) {
        if (offset >= kOffsetLimit)
            throw PatchError("a change at " + std::to_string(offset) +
                             " lies past 16 MiB, where an IPS record cannot start; make a BPS patch");
        Put(out_, offset, 3);
        Put(out_, length, 2);
    }

    std::vector<std::uint8_t>& out_;
    std::span<const std::uint8_t> edited_;
};

// Writes the changed stretch [from, to): each run of one byte long enough to
// pay for its own record becomes a run-length record, the rest plain records.
void Stretch(Writer& writer, std::span<const std::uint8_t> edited, std::size_t from, std::size_t to) {
    std::size_t literal = from;
    for (std::size_t at = from; at < to;) {
        std::size_t end = at + 1;
        while (end < to && edited[end] == edited[at]) ++end;
        // A run cut out of the middle costs a run record and a second plain
        // head; at an edge of the stretch only the run record; alone, it
        // saves its bytes against one plain head.
        const bool first = at == literal, last = end == to;
        const std::size_t cost = kRunRecord + (first ? 0 : kRecordHead) + (last ? 0 : kRecordHead) - kRecordHead;
        if (end - at > cost) {
            writer.Literal(literal, at);
            writer.Run(at, end);
            literal = end;
        }
        at = end;
    }
    writer.Literal(literal, to);
}

}  // namespace

std::vector<std::uint8_t> MakePatch(std::span<const std::uint8_t> original, std::span<const std::uint8_t> edited) {
    std::vector<std::uint8_t> out = {'P', 'A', 'T', 'C', 'H'};
    Writer writer(out, edited);
    // Every byte past the original's end is new, whatever its value: the file grows only as far as a record writes.
    const auto changed = [&](std::size_t at) { return at >= original.size() || original[at] != edited[at]; };
    const std::size_t size = edited.size();
    for (std::size_t at = 0; at < size;) {
        if (!changed(at)) {
            at += patching::SameLength(original.data() + at, edited.data() + at, std::min(original.size(), size) - at);
            continue;
        }
        // Fewer unchanged bytes between two changes than a record's head are
        // cheaper written along than a second record.
        std::size_t end = at + 1;
        for (std::size_t same = 0; end + same < size && same < kRecordHead;) {
            if (changed(end + same)) {
                end += same + 1;
                same = 0;
            } else {
                ++same;
            }
        }
        Stretch(writer, edited, at, end);
        at = end;
    }
    out.insert(out.end(), {'E', 'O', 'F'});
    if (edited.size() < original.size()) {
        if (edited.size() >= kOffsetLimit)
            throw PatchError("an IPS patch cannot shrink a file to " + std::to_string(edited.size()) +
                             " bytes (16 MiB or more); make a BPS patch");
        Put(out, edited.size(), 3);
    }
    return out;
}

}  // namespace ips
