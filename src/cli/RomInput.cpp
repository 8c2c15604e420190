// The ROM a file holds, for the commands that search or show it: the file
// itself, or for an interleaved .smd dump the ROM put back in order. That ROM
// is kept in memory behind a file descriptor, so that it is read just as any
// file is, and addresses are the ROM's.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Cli.h"
#include "core/formats/PaletteFile.h"
#include "core/formats/SmdDump.h"

namespace {

// Far above any cartridge, and it keeps a mistaken file from filling memory.
constexpr std::int64_t kDumpLimit = std::int64_t(256) << 20;

std::unique_ptr<InputFile> InMemory(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::memfd_create("rom", MFD_CLOEXEC);
    if (fd < 0) Fail(path, std::strerror(errno));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            Fail(path, std::strerror(error));
        }
        done += std::size_t(n);
    }
    try {
        auto file = std::make_unique<InputFile>("/proc/self/fd/" + std::to_string(fd));
        ::close(fd);
        return file;
    } catch (const FileError& e) {
        ::close(fd);
        throw FileError(path, e.reason);
    }
}

}  // namespace

std::unique_ptr<InputFile> OpenRom(const std::string& path) {
    auto file = OpenSeekableInput(path);
    if (FormatFromPath(path) != PaletteFormat::Smd || !file->Seekable()) return file;
    return About(path, [&] { return InMemory(path, RomOfSmd(file->ReadAll(kDumpLimit))); });
}
