#pragma once
// Streams of bytes for the scanner's tests and the word-by-word reference
// they are checked against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/search/PaletteScan.h"
#include "core/search/ScanKernel.h"

namespace scan_test {

inline std::vector<std::uint8_t> Bytes(const std::vector<std::uint16_t>& words, bool little = false,
                                       std::size_t lead = 0) {
    std::vector<std::uint8_t> out(lead, 0xFF);
    for (auto w : words) {
        const std::uint8_t hi = w >> 8, lo = w & 0xFF;
        out.push_back(little ? lo : hi);
        out.push_back(little ? hi : lo);
    }
    return out;
}

// The plain definition, word by word.
inline std::vector<PaletteRun> Reference(const std::vector<std::uint8_t>& bytes, const ScanOptions& options) {
    std::vector<PaletteRun> runs;
    for (int parity = 0; parity < (options.odd ? 2 : 1); ++parity) {
        std::size_t a = parity;
        while (a + 1 < bytes.size()) {
            auto word = [&](std::size_t at) {
                return options.littleEndian ? std::uint16_t(bytes[at] | bytes[at + 1] << 8)
                                            : std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
            };
            if (!IsColourWord(word(a))) {
                a += 2;
                continue;
            }
            std::size_t b = a;
            RunFeatures f;
            f.Start(word(a));
            std::vector<std::uint16_t> colours{word(a)};
            for (b = a + 2; b + 1 < bytes.size() && IsColourWord(word(b)); b += 2) {
                f.Add(word(b));
                colours.push_back(word(b));
            }
            std::sort(colours.begin(), colours.end());
            const auto distinct = std::int32_t(std::unique(colours.begin(), colours.end()) - colours.begin());
            if (f.length >= options.minLength && distinct > 1)
                runs.push_back({std::int64_t(a), f.length, distinct, PaletteScore(f, distinct)});
            a = b;
        }
    }
    std::sort(runs.begin(), runs.end(), [](auto& x, auto& y) { return x.address < y.address; });
    return runs;
}

inline std::vector<PaletteRun> Sorted(std::vector<PaletteRun> runs) {
    std::sort(runs.begin(), runs.end(), [](auto& x, auto& y) { return x.address < y.address; });
    return runs;
}

// Colour number i of 512, level bits in order.
inline std::uint16_t ColourOf(int i) {
    return std::uint16_t(((i & 7) << 1) | (((i >> 3) & 7) << 5) | (((i >> 6) & 7) << 9));
}

// Runs check on every kernel this processor runs, saying which ran and
// which were skipped and why, then leaves the kernel chosen before.
template <typename Check>
void OnEveryKernel(Check check) {
    const ScanKernel before = ActiveScanKernel();
    for (ScanKernel kernel : AllScanKernels()) {
        const std::string name(ScanKernelName(kernel));
        const std::string missing = ScanKernelMissing(kernel);
        if (!missing.empty()) {
            std::cout << "[ kernel   ] " << name << " skipped: " << missing << "\n";
            continue;
        }
        std::cout << "[ kernel   ] " << name << " ran\n";
        SCOPED_TRACE("kernel " + name);
        UseScanKernel(kernel);
        check();
    }
    UseScanKernel(before);
}

// Streams made of the things a ROM holds, so runs start and end everywhere,
// including inside the 64-byte blocks and across the pieces fed.
inline std::vector<std::uint8_t> Mixed(std::mt19937& rng, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        const int kind = rng() % 4;
        const int n = 1 + rng() % 90;
        for (int i = 0; i < n; ++i) {
            std::uint16_t w = 0;
            if (kind == 0) w = std::uint16_t(rng());                     // noise
            if (kind == 1) w = std::uint16_t(rng()) & 0x0EEE;            // colours
            if (kind == 2) w = 0;                                        // padding
            if (kind == 3) w = (i % 3) ? 0x0222 : std::uint16_t(rng());  // mostly one word
            bytes.push_back(w >> 8);
            bytes.push_back(w & 0xFF);
        }
        if (rng() % 5 == 0) bytes.push_back(std::uint8_t(rng()));  // shift the phase
    }
    bytes.resize(size);
    return bytes;
}

inline ScanOptions RandomOptions(std::mt19937& rng) {
    ScanOptions options;
    options.minLength = 1 + rng() % 20;
    options.odd = rng() % 2;
    options.littleEndian = rng() % 4 == 0;
    return options;
}

}  // namespace scan_test
