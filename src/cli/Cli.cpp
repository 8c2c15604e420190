/*
 * Gives the subcommands their option parsing, terminal output and file access, with usage mistakes
 * thrown as CliFailure and file trouble as FileError. Option texts are turned into numbers first,
 * inputs are opened next, and results leave through Print or WriteOutput. Both flush standard
 * output on each call, so a closed pipe shows at the write that met it. The flag outputFailed
 * links those writes to FinishOutput, which runs last and must not report the same failure twice.
 */
#include "cli/Cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Errors.h"
#include "core/text/IntegerText.h"
#include "core/colour/ColourWord.h"
#include "core/files/FileIO.h"

// CliFailure has no base class, so About's handler for std::runtime_error passes it by: a Fail
// inside such a step keeps its own subject and status.
void Fail(const std::string& subject, const std::string& reason, int status) {
    throw CliFailure{subject, reason, status};
}

void Warn(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "cromlet-cli: %s: %s\n", subject.c_str(), reason.c_str());
}

std::int64_t ParseAddress(const std::string& text, const std::string& option) {
    if (!text.empty() && text[0] == '-') Fail(option, "'" + text + "' is negative", ExitUsage);
    // The window's hex prefixes; 64 bits, so that any offset in a file can be given.
    std::string_view digits = text;
    int base = 10;
    // One prefix at most is taken off: $1F0 and 0x1F0 both leave 1F0, which is 496 in base 16,
    // while a bare 1F0 stays decimal and is refused at the F.
    for (std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (digits.substr(0, prefix.size()) == prefix) {
            digits.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars stops at the first character it cannot use, so the end test is what refuses 12k.
    // The others catch a lone $, a value over 64 bits and one too large for the signed result.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > std::uint64_t(INT64_MAX))
        Fail(option, "'" + text + "' is not an address (decimal, or hex after $ or 0x)", ExitUsage);
    return std::int64_t(value);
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
    // The index found is the mode number, so the list has to keep the order of the modes.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    Fail("--brightness", "'" + name + "' is not one of real, shadow, highlight, linear", ExitUsage);
}

std::string ShellQuote(const std::string& text) {
    // An empty text is not plain: it has to become '' to remain a word.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+,:@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens them: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool ColourOutput() {
    // NO_COLOR set to an empty text counts as unset.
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
    // The reset keeps the last background from colouring whatever is printed next.
    return strip + "\x1b[0m";
}

namespace {

bool outputFailed = false;  // and said so: the failure is told once

[[noreturn]] void FailOutput() {
    outputFailed = true;
    Fail("standard output", errno != 0 ? std::strerror(errno) : "write error");
}

void WriteStandardOutput(const void* data, std::size_t size) {
    // Cleared first so that FailOutput cannot quote an errno left by an earlier call.
    errno = 0;
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) FailOutput();
}

}  // namespace

void Print(const std::string& text) { WriteStandardOutput(text.data(), text.size()); }

int FinishOutput(int status) {
    errno = 0;
    if ((std::fflush(stdout) == 0 && !std::ferror(stdout)) || outputFailed) return status;
    Warn("standard output", errno != 0 ? std::strerror(errno) : "write error");
    return status == 0 ? ExitFailure : status;
}

std::unique_ptr<InputFile> OpenInput(const std::string& path) { return std::make_unique<InputFile>(path); }

std::unique_ptr<InputFile> OpenSeekableInput(const std::string& path) {
    auto input = OpenInput(path);
    try {
        input->ReadIntoMemory(MemoryInputLimit);
    } catch (const InputTooLarge& e) {
        // A regular file of that size would be read at offsets.
        Fail(e.subject, e.reason + "; copy it to a file first");
    }
    return input;
}

void RefuseSameFile(const InputFile& in, const std::string& out) {
    struct stat info;
    // stat follows symbolic links, and device plus inode also match hard links. An output that
    // does not exist yet passes.
    if (out != "-" && ::stat(out.c_str(), &info) == 0 && std::uint64_t(info.st_dev) == in.Device() &&
        std::uint64_t(info.st_ino) == in.Inode())
        Fail(out, "is the input file; choose another output");
}

void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path == "-") return WriteStandardOutput(bytes.data(), bytes.size());
    try {
        WriteWholeFile(path, bytes.data(), bytes.size());
    } catch (const EInOutError& e) {
        throw FileErrorOf(path, e);
    }
}

void RewriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    try {
        WriteLoadedFile(path, bytes.data(), bytes.size());
    } catch (const EInOutError& e) {
        // Troubled in the checksum command catches FileError, so this conversion is what gives a
        // failed write exit status 2 there.
        throw FileErrorOf(path, e);
    }
}
