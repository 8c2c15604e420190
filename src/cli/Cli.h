#pragma once
// What the subcommands share: failures with their exit status, number and
// option texts, terminal output, reading inputs and writing outputs.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/files/FileError.h"
#include "core/colour/ColourWord.h"
#include "core/search/InputFile.h"
#include "core/text/IntegerText.h"

inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// Ends the subcommand: main prints "cromlet-cli: subject: reason" and exits with status.
struct CliFailure {
    std::string subject;
    std::string reason;
    int status = ExitFailure;
};
[[noreturn]] void Fail(const std::string& subject, const std::string& reason, int status = ExitFailure);

// Runs step; what the core finds wrong in what it was given (a palette
// file's text, a save state, a patch) is said about subject. A file that
// cannot be read or written (FileError) names itself, and main says it in
// the system's words as cat and cp do; so does memory running out.
template <class Step>
decltype(auto) About(const std::string& subject, Step&& step) {
    try {
        return step();
    } catch (const FileError&) {
        throw;
    } catch (const AppError&) {
        throw;
    } catch (const std::runtime_error& e) {
        Fail(subject, e.what());
    }
}
// A diagnostic that does not stop the command.
void Warn(const std::string& subject, const std::string& reason);

// A subcommand: its parser and what runs when it was chosen.
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};
Command AddShowCommand(CLI::App& app);
Command AddScanCommand(CLI::App& app);
Command AddFindCommand(CLI::App& app);
Command AddConvertCommand(CLI::App& app);
Command AddPutCommand(CLI::App& app);
Command AddChecksumCommand(CLI::App& app);
Command AddPatchCommand(CLI::App& app);
Command AddTilesCommand(CLI::App& app);

// A byte offset: decimal, or hex after the window's prefixes ("$", "0x");
// any offset a 64-bit file may have. A bad or negative text is a usage error
// naming option.
std::int64_t ParseAddress(const std::string& text, const std::string& option);
// Brightness names in the order of the modes.
const std::vector<std::string>& BrightnessNames();
int BrightnessFromName(const std::string& name);

// The path as one shell word.
std::string ShellQuote(const std::string& text);

// Whether standard output takes colour: a terminal, and NO_COLOR unset.
bool ColourOutput();
// A strip of 24-bit coloured swatches, two cells per colour.
std::string Swatches(std::span<const std::uint16_t> words, int mode);

// Prints to standard output; a failed write (a closed pipe, a full disk) is a failure.
void Print(const std::string& text);
// Flushes standard output once the command is done (help and version texts
// included): a write that failed turns status into a failure, as in ls and grep.
int FinishOutput(int status);

// An input read front to back (a file, a device, a pipe, "-" for standard input).
std::unique_ptr<InputFile> OpenInput(const std::string& path);
// The ROM a file holds: the file, or the ROM inside an interleaved .smd dump.
std::unique_ptr<InputFile> OpenRom(const std::string& path);
// An input read at offsets: a pipe, standard input or a file of no stated
// size (/proc) is first read whole, up to MemoryInputLimit bytes.
inline constexpr std::int64_t MemoryInputLimit = std::int64_t(32) << 20;
std::unique_ptr<InputFile> OpenSeekableInput(const std::string& path);
// Refuses to write over an input: the same file under any name.
void RefuseSameFile(const InputFile& in, const std::string& out);
// Writes the whole output safely; "-" is standard output.
void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes);
// Writes bytes as the new content of the file that was read whole: whatever
// is at path now must still be a regular file.
void RewriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
