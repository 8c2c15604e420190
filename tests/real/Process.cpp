/*
 * Starts child programs with posix_spawn, then collects their output and the way they ended. The
 * constructor turns the options into file actions, arguments and environment; after that pid_,
 * status_ and reaped_ carry the state, which Running and Wait update once the child has been
 * reaped. Captured output has to be read before waiting, since a child facing a full pipe blocks
 * and would never end. RunTool follows that order for short commands, while the last two functions
 * prepare an environment and find a program's full path.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null is how posix_spawn finds the end of the list.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

Process::Process(const ProcessOptions& options) {
    int out[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of started programs; the copy that dup2 makes on
    // descriptor 1 does not inherit the flag.
    if (options.captureOutput && pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = options.logPath.empty() ? std::string("/dev/null") : options.logPath;
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so descriptor 2 must already be open on the
    // log when 1 is copied from it.
    if (options.captureOutput) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else posix_spawn_file_actions_adddup2(&actions, 2, 1);
    int passed = options.passFd;
    // The floor of 10 keeps the copy clear of descriptors 0 to 3, which the actions overwrite. The
    // parent closes this copy after the spawn.
    if (passed == 3) passed = fcntl(options.passFd, F_DUPFD_CLOEXEC, 10);  // dup2(3, 3) would keep close-on-exec
    if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, 3);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    // Its own process group, so that a stop reaches whatever it starts.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);

    std::vector<char*> argv = CStrings(options.args);
    std::vector<char*> envp = CStrings(options.env);
    // There is no PATH search here, so a bare name is taken relative to the current folder. Errors
    // come back as the return value, not through errno, so rc survives the cleanup below.
    const int rc = posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (passed >= 0 && passed != options.passFd) close(passed);
    if (options.captureOutput) {
        // While the parent held this write end, ReadOutput would never see the end of the output.
        close(out[1]);
        outFd_ = out[0];
    }
    if (rc != 0) {
        // The destructor does not run when a constructor throws, so the read end is closed by
        // hand.
        if (outFd_ >= 0) close(outFd_);
        throw std::runtime_error("cannot start " + options.args[0] + ": " + std::strerror(rc));
    }
}

Process::~Process() {
    Stop();
    if (outFd_ >= 0) close(outFd_);
}

bool Process::Running() {
    if (reaped_) return false;
    // WNOHANG returns 0 while the child lives. A status can be collected only once, and the system
    // may reuse the pid afterwards, so reaped_ guards every later call.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

std::string Process::Describe() {
    if (Running()) return "still running";
    if (WIFEXITED(status_)) return "exited with code " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
    return "ended";
}

// Blocks until every holder of the write end has closed it, including processes the child started.
// An interrupted read is tried again.
std::string Process::ReadOutput() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(outFd_, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

// Once the child is reaped, further calls return the stored status at once.
int Process::Wait() {
    while (!reaped_) {
        if (waitpid(pid_, &status_, 0) == pid_) reaped_ = true;
        else if (errno != EINTR) break;
    }
    return status_;
}

// Reaches the child alone, whereas Stop signals its whole group.
void Process::Signal(int signal) {
    if (!reaped_) kill(pid_, signal);
}

void Process::Stop() {
    if (!Running()) return;
    // A negative pid addresses the process group, whose id equals pid_ because the constructor
    // asked for group 0. The loop below allows 100 waits of 50 ms, about five seconds.
    kill(-pid_, SIGTERM);
    // Cleanup only: a child that ignores SIGTERM gets SIGKILL after a grace period.
    for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Running()) kill(-pid_, SIGKILL);
    Wait();
}

ToolResult RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ProcessOptions options;
    options.args = args;
    options.env = env;
    options.captureOutput = true;
    Process tool(options);
    ToolResult result;
    result.out = tool.ReadOutput();
    const int status = tool.Wait();
    // Death by a signal becomes -1, which no exit code from 0 to 255 can equal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Inherited entries named in either list are dropped before the overrides are appended, so no
// inherited duplicate can hide a new value. A name in both lists ends up set.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = NameOf(entry);
        bool replaced = false;
        for (const std::string& o : overrides) replaced = replaced || NameOf(o) == name;
        for (const std::string& r : removed) replaced = replaced || r == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon, so npos is cut to the length. With "/a:/b", start goes 0,
        // 3, 6, and 6 exceeds the length 5 and ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}
