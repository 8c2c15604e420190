// cromlet-cli: palettes in files from the command line. Results go to
// standard output, diagnostics to standard error; exit status 0 on success,
// 1 on a failure, 2 on a usage error.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/Cli.h"
#include "cli/Completion.h"
#include "core/files/FileIO.h"

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"Finds, shows, converts and puts back Mega Drive colour palettes stored in any file.", "cromlet-cli"};
    app.set_version_flag("--version", "cromlet-cli " CROMLET_VERSION);
    app.require_subcommand(1);
    const Command commands[] = {AddShowCommand(app),    AddScanCommand(app), AddFindCommand(app),
                                AddConvertCommand(app), AddPutCommand(app),  AddChecksumCommand(app),
                                AddPatchCommand(app),   AddTilesCommand(app)};
    // For the build, which installs what it prints; hidden from --help.
    app.add_flag_callback("--bash-completion",
                          [&app] {
                              Print(BashCompletion(app));
                              throw CLI::Success();
                          })
        ->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::Success&) {
        return 0;  // the completion, printed
    } catch (const CLI::ParseError& e) {
        // A mistyped command would otherwise read as no command at all.
        if (argc > 1 && argv[1][0] != '-' && app.get_subcommands().empty()) {
            std::string names;
            for (const Command& command : commands) names += (names.empty() ? "" : ", ") + command.app->get_name();
            std::fprintf(stderr, "cromlet-cli: %s: no such command (%s)\nRun 'cromlet-cli --help' for usage.\n",
                         argv[1], names.c_str());
            return ExitUsage;
        }
        std::fprintf(stderr, "cromlet-cli: %s\nRun 'cromlet-cli --help' for usage.\n", e.what());
        return ExitUsage;
    }
    for (const Command& command : commands)
        if (command.app->parsed()) return command.run();
    return ExitFailure;
}

// Says why the command failed, once, and gives its exit status. Every
// failure ends here, from the start-up on: a command's own, a file's in the
// system's words, one met on a reader thread, memory running out.
int Said(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CliFailure& failure) {
        Warn(failure.subject, failure.reason);
        return failure.status;
    } catch (const FileError& e) {
        Warn(e.subject, e.reason);
    } catch (const std::bad_alloc&) {
        std::fputs("cromlet-cli: out of memory\n", stderr);
    } catch (const EOutOfMemory&) {
        std::fputs("cromlet-cli: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cromlet-cli: %s\n", e.what());
    }
    return ExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails with an error instead of killing
    // the program. A closed pipe on standard output still ends it quietly, as
    // it ends any filter.
    std::signal(SIGXFSZ, SIG_IGN);
    // An interrupted write leaves no hidden temporary file behind.
    RemoveTempFileOnSignals();
    int status = ExitFailure;
    try {
        status = Run(argc, argv);
    } catch (...) {
        status = Said(std::current_exception());
    }
    return FinishOutput(status);
}
