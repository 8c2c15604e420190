// checksum ROM: whether the header checksum matches the words after the
// header, and with --fix the matching value written into the header.
#include "cli/Cli.h"
#include "cli/RomFile.h"
#include "core/rom/HeaderChecksum.h"
#include "core/text/IntegerText.h"

namespace {

// As cmp does: 0 ok, 1 wrong, 2 for a file that could not be checked.
constexpr int kWrong = 1;
constexpr int kTrouble = 2;

// Runs step with its failure reported as trouble.
template <class Step>
auto Troubled(Step step) {
    try {
        return step();
    } catch (CliFailure& failure) {
        failure.status = kTrouble;
        throw;
    } catch (const FileError& e) {
        Fail(e.subject, e.reason, kTrouble);
    }
}

struct ChecksumArgs {
    std::string rom;
    bool fix = false;
};

int RunChecksum(const ChecksumArgs& args) {
    RomBytes image = Troubled([&] { return ReadWholeRom(args.rom); });
    RequireHeader(args.rom, image, kTrouble);
    const std::uint16_t stored = StoredChecksum(image), computed = ComputeChecksum(image);
    const std::string name = ShellQuote(args.rom);
    if (stored == computed) {
        Print(name + ": checksum ok, " + ColourText(stored) + "\n");
        return 0;
    }
    if (!args.fix) {
        Print(name + ": checksum wrong, the header holds " + ColourText(stored) + ", the contents sum to " +
              ColourText(computed) + "\n");
        return kWrong;
    }
    StoreChecksum(image, computed);
    Troubled([&] { RewriteFile(args.rom, image); });
    Print(name + ": checksum fixed, " + ColourText(stored) + " -> " + ColourText(computed) + "\n");
    return 0;
}

}  // namespace

Command AddChecksumCommand(CLI::App& app) {
    auto args = std::make_shared<ChecksumArgs>();
    CLI::App* sub = app.add_subcommand("checksum", "Check (or fix) a Mega Drive ROM's header checksum");
    sub->add_option("ROM", args->rom, "ROM image with the cartridge header (SEGA at $100)")->required();
    sub->add_flag("--fix", args->fix, "Write the right checksum into the header when it is wrong");
    sub->footer(
        "The checksum at $18E is the sum of the big-endian words from $200 to the end.\n"
        "Exit status: 0 ok (or fixed), 1 wrong, 2 the file could not be checked or written.\n");
    return {sub, [args] { return RunChecksum(*args); }};
}
