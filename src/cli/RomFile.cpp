#include "cli/RomFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/Cli.h"
#include "core/Errors.h"
#include "core/files/FileIO.h"
#include "core/rom/HeaderChecksum.h"

namespace {

constexpr std::int64_t kRomLimit = std::int64_t(1) << 30;

}  // namespace

std::vector<std::uint8_t> ReadWholeRom(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) Fail(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Fail(path, "not a regular file");
    const auto file = OpenInput(path);
    try {
        return file->ReadAll(kRomLimit);
    } catch (const InputFileError& e) {
        Fail(path, e.reason);
    }
}

void RewriteRom(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    try {
        WriteLoadedFile(path, bytes.data(), bytes.size());
    } catch (const EInOutError& e) {
        Fail(path, e.what());
    }
}

void RequireHeader(const std::string& path, const std::vector<std::uint8_t>& image, int status) {
    if (image.size() < kChecksumFrom)
        Fail(path,
             "too short for a Mega Drive header (" + std::to_string(image.size()) + " bytes, the header ends at $200)",
             status);
    if (!HasCartridgeHeader(image)) Fail(path, "no Mega Drive header: the console name at $100 is not SEGA", status);
}
