#pragma once
// The bash completion, made from the program's own parser so that it offers
// exactly the commands, options and values --help lists.
#include <CLI/CLI.hpp>

#include <string>

// The completion script for bash: commands, each command's options, the
// values of options that take one from a list, file names elsewhere.
std::string BashCompletion(const CLI::App& app);
