/*
 * Loads a file into memory in one piece and checks an image for its cartridge header. ReadWholeRom
 * opens the path once and asks the open descriptor for type and size, so these and the bytes
 * belong to the same file. RequireHeader then works on the image alone and uses the path just for
 * its messages.
 */
#include "cli/RomFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Cli.h"
#include "core/Errors.h"
#include "core/files/FileIO.h"
#include "core/rom/HeaderChecksum.h"

namespace {

// Below this, half the size also fits the std::int32_t pair count that RunPut passes on.
constexpr off_t kSizeLimit = off_t(1) << 31;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

RomBytes ReadWholeRom(const std::string& path) {
    // Not blocking: a pipe or device put in the file's place is refused
    // after opening, not waited on.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info;
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) Fail(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Fail(path, "not a regular file");
    if (info.st_size >= kSizeLimit) Fail(path, "2 GiB or more; too large");
    RomBytes bytes(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(path, std::strerror(errno));
        if (n == 0) break;  // cut short meanwhile: what is there is the file
        done += std::size_t(n);
    }
    // Drops the zero bytes at the end when the file shrank after fstat; bytes appended since then
    // are not read.
    bytes.resize(done);
    return bytes;
}

void RequireHeader(const std::string& path, const RomBytes& image, int status) {
    if (image.size() < kChecksumFrom)
        Fail(path,
             "too short for a Mega Drive header (" + std::to_string(image.size()) + " bytes, the header ends at $200)",
             status);
    if (!HasCartridgeHeader(image)) Fail(path, "no Mega Drive header: the console name at $100 is not SEGA", status);
}
