#pragma once
// What the tests of the commands that change or compare ROMs share: copies
// of the fixture ROM, an independent header checksum, what makes a file the
// same file, and the names left in a folder.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "RunCli.h"

using Bytes = std::vector<std::uint8_t>;

// The fixture ROM (a real header, its checksum right) copied into dir.
inline std::string CopyRom(const std::string& dir, const std::string& name = "rom.bin",
                           const std::string& fixture = "palettes.bin") {
    WriteFileBytes(dir + "/" + name, ReadFileBytes(Fixture(fixture)));
    return dir + "/" + name;
}

// The sum of the big-endian words from $200 on, an odd last byte high.
inline std::uint16_t SumFrom200(const Bytes& rom) {
    unsigned sum = 0;
    for (std::size_t i = 0x200; i < rom.size(); i += 2) sum += rom[i] << 8 | (i + 1 < rom.size() ? rom[i + 1] : 0);
    return static_cast<std::uint16_t>(sum);
}
inline std::uint16_t HeaderSum(const Bytes& rom) { return static_cast<std::uint16_t>(rom[0x18E] << 8 | rom[0x18F]); }

inline Bytes WithWords(Bytes rom, std::size_t at, const std::vector<std::uint16_t>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        rom[at + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        rom[at + 2 * i + 1] = static_cast<std::uint8_t>(words[i]);
    }
    return rom;
}
inline Bytes WithSumFixed(Bytes rom) {
    const std::uint16_t sum = SumFrom200(rom);
    rom[0x18E] = static_cast<std::uint8_t>(sum >> 8);
    rom[0x18F] = static_cast<std::uint8_t>(sum);
    return rom;
}
inline Bytes Swapped(Bytes bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// What a save must keep: the inode (so hard links still share the file) and the mode.
struct Identity {
    ino_t inode;
    mode_t mode;
    nlink_t links;
    bool operator==(const Identity&) const = default;
};
inline Identity IdentityOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_ino, info.st_mode, info.st_nlink};
}

inline std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> Args(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// cromlet-cli run under a file-size limit (ulimit -f), the limit lifted again
// afterwards: a write beyond it fails, as on a full disk.
inline CliRun RunCliWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    low.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &low);
    const CliRun run = RunCli(args);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return run;
}
