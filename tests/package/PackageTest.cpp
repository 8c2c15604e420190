// The Debian package as a user installs it: unpacked into a scratch folder,
// its files and relations checked, its program started to its first frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <filesystem>
#include <set>
#include <sstream>

#include "XSession.h"

namespace fs = std::filesystem;

namespace {

// Insists on exactly one package in the folder, since with several the tests could check a stale
// one.
std::string Deb() {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(CROMLET_PACKAGE_DIR))
        if (e.path().extension() == ".deb") found.push_back(e.path().string());
    if (found.size() != 1) throw std::runtime_error("expected one package in " CROMLET_PACKAGE_DIR);
    return found.front();
}

// Runs a tool found on the path and returns its output without the trailing newlines, so that
// single values compare directly. A missing tool or a nonzero status throws, which fails the
// calling test. The error text uses args[1], so callers must pass at least one argument after the
// tool's name.
std::string Output(std::vector<std::string> args) {
    const std::string tool = args[0];
    args[0] = FindOnPath(tool);
    if (args[0].empty())
        throw std::runtime_error(tool + " not found: it comes with the Debian package dpkg or binutils");
    // The C locale keeps the tools' messages untranslated; the tests search them for fixed English
    // text.
    const ToolResult r = RunTool(args, EnvironmentWith({"LC_ALL=C.UTF-8"}));
    if (r.status != 0) throw std::runtime_error(tool + " " + args[1] + " failed");
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string Field(const std::string& name) { return Output({"dpkg-deb", "--field", Deb(), name}); }

// Being a set, the result ignores order, repeats and empty pieces, so two file lists compare by
// content alone.
std::set<std::string> Lines(const std::string& text, char separator = '\n') {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, separator);)
        if (!line.empty()) out.insert(line);
    return out;
}

// "libc6 (>= 2.34), qt6-qpa-plugins" -> {"libc6", "qt6-qpa-plugins"}
std::set<std::string> PackageNames(const std::string& relations) {
    std::set<std::string> names;
    for (std::string entry : Lines(relations, ',')) {
        entry.erase(0, entry.find_first_not_of(' '));
        // Cuts at the first space or bracket, which drops a version and, in "a | b", every
        // alternative after the first. With neither present, find_first_of gives npos and substr
        // keeps the whole entry.
        names.insert(entry.substr(0, entry.find_first_of(" (")));
    }
    return names;
}

// Extracts the files without installing the package, so the system's package database stays as it
// was. The folder is a member with an initializer and therefore exists before the constructor's
// body unpacks into it.
struct Unpacked {
    TempDir root{"cromlet-deb"};
    Unpacked() { Output({"dpkg-deb", "-x", Deb(), root.path}); }
    std::string Path(const std::string& inside) const { return root.path + "/" + inside; }
};

}  // namespace

TEST(Package, HoldsTheProgramAndWhatADesktopNeedsNothingElse) {
    Unpacked deb;
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(deb.root.path))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), deb.root.path).string());
    // Equality of the sets makes an extra file fail as surely as a missing one; directories were
    // left out above.
    EXPECT_EQ(files, Lines(CROMLET_PACKAGE_FILES));

    struct stat st {};
    ASSERT_EQ(stat(deb.Path("usr/bin/cromlet").c_str(), &st), 0);
    // The mask removes the file type but keeps the setuid, setgid and sticky bits, so a program
    // with one of those set would fail here too.
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the program";
    ASSERT_EQ(stat(deb.Path("usr/share/doc/cromlet/copyright").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "a data file";
    const std::string sections = Output({"readelf", "--section-headers", "--wide", deb.Path("usr/bin/cromlet")});
    // Stripping removes .symtab, while the .dynsym table stays because the dynamic linker needs
    // it.
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "the program is stripped";
}

// Built as Debian builds its own programs (dpkg-buildflags): position
// independent, full RELRO with immediate binding, the stack protector,
// fortified calls; and without the compiler's version notes.
TEST(Package, ProgramsAreHardenedAsDebianBuildsItsOwn) {
    Unpacked deb;
    // Makes a predicate that looks for the text in a tool's output. It keeps only the pointer,
    // which is enough for string literals, as they last for the whole run.
    const auto has = [](const char* text) {
        return [text](const std::string& out) { return out.find(text) != std::string::npos; };
    };
    struct Check {
        const char* what;
        const char* option;  // of readelf
        std::function<bool(const std::string&)> holds;
    };
    // Each row pairs a readelf option with a test of what it prints. Immediate binding has two
    // spellings because it can be recorded in either of two flag entries. The pattern for
    // fortified calls accepts names such as __printf_chk and excludes __stack_chk_fail, which
    // belongs to the stack protector's row.
    const Check checks[] = {
        {"position independent", "--file-header", has("DYN (")},
        {"RELRO segment", "--program-headers", has("GNU_RELRO")},
        {"immediate binding", "--dynamic",
         [](const std::string& out) {
             return out.find("BIND_NOW") != std::string::npos || out.find("Flags: NOW") != std::string::npos;
         }},
        {"stack protector", "--dyn-syms", has("__stack_chk_fail")},
        {"fortified calls", "--dyn-syms",
         [](const std::string& out) { return std::regex_search(out, std::regex("__(?!stack_chk_fail)\\w+_chk\\b")); }},
        {"no .comment section", "--section-headers",
         [](const std::string& out) { return out.find(".comment") == std::string::npos; }},
    };
    int programs = 0;
    for (const std::string& file : Lines(CROMLET_PACKAGE_FILES)) {
        if (file.rfind("usr/bin/", 0) != 0) continue;
        ++programs;
        for (const Check& c : checks)
            EXPECT_TRUE(c.holds(Output({"readelf", c.option, "--wide", deb.Path(file)}))) << file << ": " << c.what;
    }
    // Without this count, a file list with nothing under usr/bin/ would pass having checked
    // nothing.
    EXPECT_GE(programs, 1);
}

TEST(Package, NamesItselfAndDependsOnTheQtRuntimeNotItsDevelopmentPackages) {
    EXPECT_EQ(Field("Package"), "cromlet");
    EXPECT_EQ(Field("Version"), CROMLET_PACKAGE_VERSION);
    // Compares with the machine running the test, so a package built for another architecture
    // fails here.
    EXPECT_EQ(Field("Architecture"), Output({"dpkg", "--print-architecture"}));
    const std::set<std::string> depends = PackageNames(Field("Depends"));
    for (const char* needed :
         {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "qt6-qpa-plugins", "fonts-liberation"})
        EXPECT_TRUE(depends.count(needed)) << needed << " in " << Field("Depends");
    for (const std::string& name : depends) {
        // The query below exits with an error for a name dpkg does not know, and Output then
        // throws, so an invented dependency fails the test as well as one that is not installed.
        EXPECT_EQ(name.find("-dev"), std::string::npos) << name;
        // Real package names: those the program runs with here are installed.
        EXPECT_EQ(Output({"dpkg-query", "--show", "--showformat=${Status}", name}), "install ok installed") << name;
    }
    EXPECT_EQ(PackageNames(Field("Recommends")), std::set<std::string>{"qt6-wayland"});
    const bool companion = Lines(CROMLET_PACKAGE_FILES).count("usr/bin/cromlet-cli") > 0;
    EXPECT_EQ(Field("Description").find("cromlet-cli") != std::string::npos, companion)
        << "the description names the command-line companion when, and only when, the package holds it";
}

TEST(Package, UnpackedProgramStartsToItsFirstFrame) {
    // Declared before the session and so destroyed after it: the unpacked folder outlasts the
    // session that runs the program from it.
    Unpacked deb;
    XSession session(deb.Path("usr/bin/cromlet"));
    // The cleared canvas under the browser and a caption drawn on a button.
    session.WaitForPixels("the first frame", {{416 + 256, 32 + 256, Background, "the cleared browser"},
                                              {4, 4, Background, "the window's corner"}});
    // One dark pixel, grey below 80 of 255, within the button's area is enough. The caption's text
    // is not read, so the check does not depend on how a font draws it. Each call takes a new
    // screenshot, and the origin turns window coordinates into image ones.
    session.WaitFor("the caption of \"Load File or ROM\"", [&] {
        const Shot s = session.Screenshot();
        for (int y = 20; y < 45; ++y)
            for (int x = 20; x < 160; ++x)
                if (qGray(s.image.pixel(s.originX + x, s.originY + y)) < 80) return true;
        return false;
    });
}
