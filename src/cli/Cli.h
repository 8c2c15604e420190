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

// An address as the window's field reads it ("$" or "0x" for hex, else
// decimal); hex up to $FFFFFFFF. A bad text is a usage error naming option.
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

std::unique_ptr<InputFile> OpenInput(const std::string& path);
// The ROM a file holds: the file, or the ROM inside an interleaved .smd dump.
std::unique_ptr<InputFile> OpenRom(const std::string& path);
// Writes the whole output safely; "-" is standard output.
void WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes);
