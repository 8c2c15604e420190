/*
 * Starts the command-line binary in a child process and hands back its exit status and output,
 * with small file and scratch-folder helpers for the tests. RunCli goes through RunCliWith, which
 * sends output to files, while RunCliOnTerminal reads it from a pseudo-terminal. Both children end
 * in Exec, so changes to the environment stay in the child.
 */
#include "RunCli.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The pointers lead into the strings of args, which must outlive the result and stay unchanged;
// execv needs the closing null.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

void Exec(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // putenv keeps the pointer it is given, so each entry needs a copy that is never freed.
    for (const auto& e : env) putenv(strdup(e.c_str()));
    std::vector<std::string> all = {CROMLET_CLI_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    auto argv = Argv(all);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips static destructors, so the child cannot delete the
    // parent's scratch folders through Cleanup.
    _exit(127);
}

}  // namespace

// A file that cannot be opened reads as empty text, just like an empty one.
std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    const std::string text = ReadFileText(path);
    return {text.begin(), text.end()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string Fixture(const std::string& name) { return std::string(CROMLET_FIXTURES) + "/" + name; }

// The process id keeps test programs running side by side apart, and count separates the calls
// within one.
std::string ScratchFolder() {
    static int count = 0;
    const auto base = std::filesystem::temp_directory_path() / ("cromlet-cli-test-" + std::to_string(getpid()));
    static struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{base};
    const auto dir = base / std::to_string(count++);
    std::filesystem::create_directories(dir);
    return dir.string();
}

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return RunCliWith(CliStreams{}, args, env);
}

CliRun RunCliWith(const CliStreams& streams, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    char outPath[] = "/tmp/cli-outXXXXXX", errPath[] = "/tmp/cli-errXXXXXX";
    const bool collect = streams.outputPath.empty();
    const int out = collect ? mkstemp(outPath) : open(streams.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = mkstemp(errPath);
    int in[2] = {-1, -1};
    // Close-on-exec drops the child's copy of the write end; holding it, the program would never
    // see its input end.
    if (streams.pipeInput && pipe2(in, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        const int input = streams.pipeInput ? in[0] : open("/dev/null", O_RDONLY);
        dup2(input, 0);
        const struct rlimit limit = {streams.addressSpace, streams.addressSpace};
        if (streams.addressSpace > 0) setrlimit(RLIMIT_AS, &limit);
        Exec(args, env);
    }
    close(out);
    close(err);
    if (streams.pipeInput) {
        // The program may stop reading early: its leaving ends the feeding.
        signal(SIGPIPE, SIG_IGN);
        // With this read end still open, writing after the program has left would block instead of
        // failing.
        close(in[0]);
        for (std::size_t done = 0; done < streams.input.size();) {
            const ssize_t n = write(in[1], streams.input.data() + done, streams.input.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        // Must precede waitpid: a program reading to the end of its input would otherwise wait
        // forever.
        close(in[1]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun run{StatusOf(status), collect ? ReadFileText(outPath) : "", ReadFileText(errPath)};
    if (collect) unlink(outPath);
    unlink(errPath);
    return run;
}

CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) Exec(args, env);
    CliRun run;
    char buffer[4096];
    // Reads before waiting, since a child facing a full terminal buffer could not finish.
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        run.out.append(buffer, std::size_t(n));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = StatusOf(status);
    return run;
}
