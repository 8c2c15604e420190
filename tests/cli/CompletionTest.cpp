// --help, the bash completion and the man page name the same commands,
// options and values: the completion is made from the program's parser, and
// the man page is read here against --help.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "RunCli.h"

namespace {

using Names = std::vector<std::string>;

// The commands --help lists, so that a new one is held to the same rules.
Names HelpCommands() {
    const std::string help = RunCli({"--help"}).out;
    static const std::regex line(R"(\n  ([a-z][a-z0-9-]*) )");
    const std::string list = help.substr(help.find("Subcommands:"));
    Names commands;
    for (std::sregex_iterator it(list.begin(), list.end(), line), end; it != end; ++it) commands.push_back((*it)[1]);
    return commands;
}

const Names& Commands() {
    static const Names commands = HelpCommands();
    return commands;
}

std::string ShellWord(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the completion offers for the words typed so far (the last one is
// the word being completed), run by bash in folder.
Names Complete(const Names& words, const std::string& folder = "/") {
    const std::string script = ScratchFolder() + "/complete.sh";
    std::string array;
    for (const std::string& w : words) array += " " + ShellWord(w);
    {
        std::ofstream out(script);
        out << "source " << ShellWord(CROMLET_CLI_COMPLETION) << "\ncd " << ShellWord(folder)
            << "\nCOMP_WORDS=(cromlet-cli" << array << ")\nCOMP_CWORD=" << words.size()
            << "\n_cromlet_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    }
    const std::string output = ScratchFolder() + "/replies";
    EXPECT_EQ(std::system(("bash " + script + " > " + output + " 2>&1").c_str()), 0);
    Names replies;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) replies.push_back(line);
    return replies;
}

struct HelpOption {
    std::string name;
    bool takesValue = false;
    Names values;  // when it takes one from a list
};

// The long options --help lists for a command ("" for the program itself).
std::vector<HelpOption> HelpOptions(const std::string& command) {
    const CliRun help = command.empty() ? RunCli({"--help"}) : RunCli({command, "--help"});
    EXPECT_EQ(help.status, 0);
    static const std::regex option(R"(^  (?:-\w,)?(--[a-z][a-z0-9-]*)( \w+(?::\{([^}]*)\})?)?)");
    std::vector<HelpOption> options;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, option)) continue;
        Names values;
        std::istringstream list(m[3].str());
        for (std::string v; std::getline(list, v, ',');) values.push_back(v);
        options.push_back({m[1], m[2].matched, values});
    }
    return options;
}

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Completion, CommandsAreReadFromHelp) {
    for (const char* command : {"show", "scan", "find", "convert"})
        EXPECT_NE(std::find(Commands().begin(), Commands().end(), command), Commands().end()) << command;
}

TEST(Completion, FileNamesWithSpacesStayWhole) {
    const std::string dir = ScratchFolder();
    WriteFileBytes(dir + "/my rom.bin", {0});
    WriteFileBytes(dir + "/my.state", {0});
    WriteFileBytes(dir + "/other.bin", {0});
    const struct {
        Names words;
        Names replies;
    } cases[] = {
        {{"show", "my"}, {"my rom.bin", "my.state"}},
        {{"show", "my "}, {"my rom.bin"}},
        {{"find", "other.bin", "my"}, {"my rom.bin", "my.state"}},
        {{"convert", "my rom.bin", "--to", "s", "oth"}, {"other.bin"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Sorted(Complete(c.words, dir)), c.replies) << c.words.back();
}

TEST(Completion, OffersWhatHelpLists) {
    Names top = Commands();
    for (const HelpOption& option : HelpOptions("")) top.push_back(option.name);
    EXPECT_EQ(Sorted(Complete({""})), Sorted(top));
    for (const std::string& command : Commands()) {
        SCOPED_TRACE(command);
        Names names;
        for (const HelpOption& option : HelpOptions(command)) {
            names.push_back(option.name);
            // After an option: its values, or nothing to offer (a number, an address).
            if (option.takesValue)
                EXPECT_EQ(Sorted(Complete({command, "x", option.name, ""})), Sorted(option.values)) << option.name;
        }
        EXPECT_EQ(Sorted(Complete({command, "--"})), Sorted(names));
    }
    // png is written, never read.
    EXPECT_EQ(Complete({"convert", "x", "--from", "p"}), (Names{"pal"}));
    EXPECT_EQ(Complete({"convert", "x", "--to", "p"}), (Names{"pal", "png"}));
    // put reads a PNG's colour table, and every format convert reads.
    EXPECT_EQ(Complete({"put", "x", "--from", "p"}), (Names{"pal", "png"}));
    EXPECT_EQ(Complete({"put", "x", "--from", "h"}), (Names{"h", "hex"}));
}

// The man page in plain text: groff's "\-" is a minus.
std::string ManText() {
    std::string text = ReadFileText(CROMLET_MAN_PAGE);
    for (auto at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
    return text;
}

std::set<std::string> LongOptions(const std::string& text) {
    static const std::regex option(R"(--[a-z][a-z0-9-]*)");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) found.insert(it->str());
    return found;
}

TEST(ManPage, SynopsisNamesEveryCommandAndOptionAndNoOther) {
    const std::string text = ManText();
    const auto from = text.find(".SH SYNOPSIS"), to = text.find(".SH DESCRIPTION");
    ASSERT_NE(to, std::string::npos);
    const std::string synopsis = text.substr(from, to - from);
    std::set<std::string> everyOption = {"--help"};
    for (const std::string& command : Commands()) {
        SCOPED_TRACE(command);
        const auto start = synopsis.find(".B cromlet-cli " + command + "\n");
        ASSERT_NE(start, std::string::npos) << "no synopsis line";
        const auto end = synopsis.find(".B cromlet-cli", start + 1);
        std::set<std::string> expected;
        for (const HelpOption& option : HelpOptions(command))
            if (option.name != "--help") expected.insert(option.name), everyOption.insert(option.name);
        EXPECT_EQ(LongOptions(synopsis.substr(start, end - start)), expected);
        EXPECT_NE(text.find(".SS " + command + "\n"), std::string::npos) << "no section";
    }
    for (const HelpOption& option : HelpOptions("")) everyOption.insert(option.name);
    // Nothing the program does not have, anywhere in the page.
    for (const std::string& name : LongOptions(text)) EXPECT_TRUE(everyOption.count(name)) << name;
    // No command the program does not have.
    static const std::regex command(R"(\n\.B cromlet-cli (\S+))");
    for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), command), end; it != end; ++it)
        EXPECT_NE(std::find(Commands().begin(), Commands().end(), (*it)[1].str()), Commands().end()) << (*it)[1];
}

// A value is named in bold (".B bin", ".BR s \", \" asm") or, when it is a
// word of its own, in the text ("real, shadow, highlight or linear").
TEST(ManPage, NamesEveryValueOfEveryListedOption) {
    const std::string text = ManText();
    std::set<std::string> bold;
    static const std::regex macro(R"((^|\n)\.(?:B|BR|RB|BI|IR|RI|I) ([^\n]*))");
    static const std::regex word(R"([A-Za-z0-9]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), macro), end; it != end; ++it) {
        const std::string line = (*it)[2];
        for (std::sregex_iterator w(line.begin(), line.end(), word); w != end; ++w) bold.insert(w->str());
    }
    for (const std::string& command : Commands())
        for (const HelpOption& option : HelpOptions(command))
            for (const std::string& value : option.values) {
                const bool named = bold.count(value) ||
                                   (value.size() > 2 && std::regex_search(text, std::regex("\\b" + value + "\\b")));
                EXPECT_TRUE(named) << command << " " << option.name << " " << value;
            }
}

}  // namespace
