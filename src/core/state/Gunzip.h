#pragma once
// gzip data unpacked with zlib, never past a limit: a small file can claim
// to unpack to gigabytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

bool IsGzip(std::span<const std::uint8_t> bytes);

struct Unzipped {
    enum class End {
        Whole,     // the stream ended and its check matched
        Cut,       // the data stops before the stream ends
        Damaged,   // zlib found the data or its check wrong
        TooLarge,  // it unpacks to more than the limit
    };
    std::vector<std::uint8_t> bytes;  // what unpacked before the end, at most limit bytes
    End end = End::Whole;
};

// Unpacks the first gzip member of bytes. Throws std::bad_alloc when zlib
// cannot get memory; every fault of the data is an End.
Unzipped Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit);
