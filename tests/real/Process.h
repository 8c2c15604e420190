#pragma once
// Child processes for the real-window tests: the X server, the program and
// the command-line tools that drive them. A Process is stopped and reaped
// when it goes out of scope, so a failing test leaves nothing running.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessOptions {
    std::vector<std::string> args;  // args[0] is the program's path
    std::vector<std::string> env;   // the child's whole environment, NAME=value
    std::string cwd;                // empty: the test's own
    std::string logPath;            // stderr (and stdout unless captured) go here; empty: nowhere
    int passFd = -1;                // handed to the child as descriptor 3
    bool captureOutput = false;     // stdout readable through ReadOutput()
};

class Process {
public:
    explicit Process(const ProcessOptions& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Running();
    // The wait status once it has ended, for messages.
    std::string Describe();
    // The whole of stdout, up to its end.
    std::string ReadOutput();
    int Wait();
    // Sends the signal to the process alone (not its group).
    void Signal(int signal);
    // SIGTERM, a grace period, then SIGKILL; always reaps.
    void Stop();

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

struct ToolResult {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string out;
};

// Runs a tool to its end and returns its exit code and stdout.
ToolResult RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env);

// The environment of this process with the given NAME=value entries put in
// place of (or beside) its own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed = {});

// A program found on PATH, or empty.
std::string FindOnPath(const std::string& name);
