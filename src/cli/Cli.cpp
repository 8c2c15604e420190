#include "cli/Cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Errors.h"
#include "core/text/IntegerText.h"
#include "core/colour/ColourWord.h"
#include "core/files/FileIO.h"

void Fail(const std::string& subject, const std::string& reason, int status) {
    throw CliFailure{subject, reason, status};
}

void Warn(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "cromlet-cli: %s: %s\n", subject.c_str(), reason.c_str());
}

std::int64_t ParseAddress(const std::string& text, const std::string& option) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        Fail(option, "'" + text + "' is not an address (decimal, or hex after $ or 0x)", ExitUsage);
    // Hex texts read as 32-bit two's complement; an address means the unsigned value.
    const bool hex = text.find_first_of("$xX") != std::string::npos;
    if (value < 0 && hex) return std::int64_t(std::uint32_t(value));
    if (value < 0) Fail(option, "'" + text + "' is negative", ExitUsage);
    return value;
}

const std::vector<std::string>& BrightnessNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int mode = 0; mode < BrightnessModes; ++mode) all.emplace_back(BrightnessName(mode));
        return all;
    }();
    return names;
}

int BrightnessFromName(const std::string& name) {
    const auto& names = BrightnessNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    Fail("--brightness", "'" + name + "' is not one of real, shadow, highlight, linear", ExitUsage);
}

std::string ShellQuote(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+,:@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool ColourOutput() {
    const char* noColour = std::getenv("NO_COLOR");
    return ::isatty(STDOUT_FILENO) && (noColour == nullptr || *noColour == '\0');
}

std::string Swatches(std::span<const std::uint16_t> words, int mode) {
    std::string strip;
    char cell[48];
    for (std::uint16_t w : words) {
        const RGB c = DisplayRGB(w, mode);
        std::snprintf(cell, sizeof cell, "\x1b[48;2;%d;%d;%dm  ", c.red, c.green, c.blue);
        strip += cell;
    }
    return strip + "\x1b[0m";
}

void Print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        Fail("standard output", std::strerror(errno));
}

std::unique_ptr<InputFile> OpenInput(const std::string& path) {
    try {
        return std::make_unique<InputFile>(path);
    } catch (const InputFileError& e) {
        Fail(path, e.reason);
    }
}

void WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            Fail("standard output", std::strerror(errno));
        return;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) Fail(path, std::strerror(EISDIR));
    try {
        WriteWholeFile(path, bytes.data(), bytes.size());
    } catch (const EInOutError& e) {
        Fail(path, e.what());
    }
}
