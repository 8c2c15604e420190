// patch ORIGINAL EDITED OUT: the difference of two files as an IPS or BPS
// patch, by OUT's extension.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "cli/Cli.h"
#include "cli/RomFile.h"
#include "core/patch/Bps.h"
#include "core/patch/Ips.h"

namespace {

struct PatchArgs {
    std::string original;
    std::string edited;
    std::string out;
};

std::string Extension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

int RunPatch(const PatchArgs& args) {
    const std::string kind = Extension(args.out);
    if (kind != "ips" && kind != "bps") Fail(args.out, "name the patch .ips or .bps", ExitUsage);
    const auto original = ReadWholeRom(args.original);
    const auto edited = ReadWholeRom(args.edited);
    // Both inputs are read already, so a patch named like one of them would
    // only replace it: refused all the same, as that is surely a slip.
    for (const std::string* input : {&args.original, &args.edited}) {
        const auto in = OpenInput(*input);
        struct stat info;
        if (::stat(args.out.c_str(), &info) == 0 && std::uint64_t(info.st_dev) == in->Device() &&
            std::uint64_t(info.st_ino) == in->Inode())
            Fail(args.out, "is one of the input files; choose another name for the patch");
    }
    WriteOutput(args.out, About(args.out, [&] {
                    return kind == "ips" ? ips::MakePatch(original, edited) : bps::MakePatch(original, edited);
                }));
    return 0;
}

}  // namespace

Command AddPatchCommand(CLI::App& app) {
    auto args = std::make_shared<PatchArgs>();
    CLI::App* sub = app.add_subcommand("patch", "Make an IPS or BPS patch that turns ORIGINAL into EDITED");
    sub->add_option("ORIGINAL", args->original, "The file as it was")->required();
    sub->add_option("EDITED", args->edited, "The file as it is now")->required();
    sub->add_option("OUT", args->out, "Patch to write: .ips or .bps")->required();
    sub->footer(
        "IPS reaches the first 16 MiB and cuts a shrunk file with the common size-after-EOF extension;\n"
        "BPS has no limit and carries CRC-32s of both files and of itself.\n");
    return {sub, [args] { return RunPatch(*args); }};
}
