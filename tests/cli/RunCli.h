#pragma once
// Runs the built cromlet-cli and collects what it did: exit status, standard
// output and standard error. Each test gets its own scratch folder.
#include <cstdint>
#include <string>
#include <vector>

struct CliRun {
    int status = -1;  // exit code, -1 when killed by a signal
    std::string out;
    std::string err;
};

// Runs cromlet-cli with args; stdout and stderr go to files, not a terminal.
// env entries NAME=value are added to this process's environment.
CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Where a run's standard streams come from and go to.
struct CliStreams {
    std::string input;               // fed through a pipe as standard input (none: /dev/null)
    bool pipeInput = false;          // whether to feed input through a pipe at all
    std::string outputPath;          // standard output goes here instead of being collected
    std::uint64_t addressSpace = 0;  // bytes of address space the run may have (ulimit -v); 0: as this process
};
CliRun RunCliWith(const CliStreams& streams, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});
// The same on a pseudo-terminal: what a user at a terminal sees (stdout and stderr mixed).
CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

std::string Fixture(const std::string& name);
std::string ReadFileText(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// A fresh empty folder under the system's temporary folder, removed at exit.
std::string ScratchFolder();
