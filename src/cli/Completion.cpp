#include "cli/Completion.h"

namespace {

// The long names of the options a user may type (hidden ones have no group).
std::string OptionNames(const CLI::App& app) {
    std::string names;
    for (const CLI::Option* option : app.get_options())
        if (!option->get_group().empty())
            for (const std::string& name : option->get_lnames()) names += (names.empty() ? "--" : " --") + name;
    return names;
}

// The values of an option that takes one of a list: what --help shows
// between braces ("TEXT:{table,json,csv}"), space-separated.
std::string Choices(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    const auto open = type.find('{'), close = type.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    std::string words = type.substr(open + 1, close - open - 1);
    for (char& c : words)
        if (c == ',') c = ' ';
    return words;
}

std::string Quoted(const std::string& words) { return "\"" + words + "\""; }

// One command's arms: after an option that takes a value, its choices or
// nothing; a word starting with "-" completes to an option; else a file name.
std::string CommandArms(const CLI::App& command) {
    std::string arms = "        case $prev in\n";
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_group().empty() || option->get_lnames().empty() || option->get_expected_max() == 0) continue;
        const std::string choices = Choices(*option);
        arms += "        --" + option->get_lnames().front() + ") " +
                (choices.empty() ? "kind=none" : "kind=words words=" + Quoted(choices)) + " ;;\n";
    }
    arms += "        *) [[ $cur == -* ]] && kind=words words=" + Quoted(OptionNames(command)) + " ;;\n";
    return arms + "        esac\n";
}

}  // namespace

std::string BashCompletion(const CLI::App& app) {
    const std::string name = app.get_name();
    const std::string function = "_cromlet_cli";
    std::string commands;
    std::string arms;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        commands += command->get_name() + " ";
        arms += "    " + command->get_name() + ")\n" + CommandArms(*command) + "        ;;\n";
    }
    return "# bash completion for " + name + ", made by " + name + " from its own options\n" + function +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} kind=files words=\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        kind=words words=" +
           Quoted(commands + OptionNames(app)) +
           "\n"
           "    else\n"
           "    case ${COMP_WORDS[1]} in\n" +
           arms +
           "    *) kind=none ;;\n"
           "    esac\n"
           "    fi\n"
           "    COMPREPLY=()\n"
           "    case $kind in\n"
           "    words) mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\") ;;\n"
           "    files)\n"
           "        # One name a line, kept whole: names may hold spaces.\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;\n"
           "    esac\n"
           "}\n"
           "complete -F " +
           function + " " + name + "\n";
}
