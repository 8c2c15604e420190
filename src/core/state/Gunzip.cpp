#include "core/state/Gunzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace {

constexpr std::size_t Chunk = std::size_t(1) << 16;

// Ends the inflate stream whatever way the unpacking leaves.
struct Inflater {
    z_stream stream{};
    Inflater() {
        // 16 + 15: a gzip wrapper around the largest window.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

bool IsGzip(std::span<const std::uint8_t> bytes) {
    // The two magic bytes and the one compression method gzip defines (deflate).
    return bytes.size() >= 3 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 8;
}

Unzipped Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit) {
    Unzipped out;
    Inflater z;
    std::size_t fed = 0;
    for (;;) {
        if (z.stream.avail_in == 0 && fed < bytes.size()) {
            const std::size_t feed = std::min<std::size_t>(bytes.size() - fed, UINT_MAX);
            z.stream.next_in = const_cast<Bytef*>(bytes.data() + fed);
            z.stream.avail_in = static_cast<uInt>(feed);
            fed += feed;
        }
        // One byte of room past the limit tells "exactly the limit" from "more".
        const std::size_t have = out.bytes.size();
        const std::size_t room = std::min(Chunk, limit + 1 - have);
        out.bytes.resize(have + room);
        z.stream.next_out = out.bytes.data() + have;
        z.stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&z.stream, Z_NO_FLUSH);
        out.bytes.resize(have + room - z.stream.avail_out);
        if (out.bytes.size() > limit) {
            out.bytes.resize(limit);
            out.end = Unzipped::End::TooLarge;
            return out;
        }
        if (status == Z_STREAM_END) return out;
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) {
            out.end = Unzipped::End::Damaged;
            return out;
        }
        // No progress with every byte fed: the data stops mid-stream.
        if (status == Z_BUF_ERROR && z.stream.avail_in == 0 && fed == bytes.size()) {
            out.end = Unzipped::End::Cut;
            return out;
        }
    }
}
