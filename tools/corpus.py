#!/usr/bin/env python3
"""Builds the real-data corpus from game disassemblies and measures scan and find on it.

Usage:
  corpus.py build SOURCES OUT [GAMES.json]
                                SOURCES: a folder of checkouts (named as the repositories) or of
                                bare mirrors (OWNER+NAME/repo); OUT gets one image and one
                                manifest per game, the states, HELDOUT, README.txt and READY.
                                GAMES.json replaces the list of games: objects with name,
                                repository, main, and optionally heldout, build, rom, listing,
                                root, env, start and states (false: take no emulator states)
  corpus.py table OUT CLI       scan every image with CLI, print the quality table (Markdown)
  corpus.py refs OUT            per built image, how many palettes a 32-bit pointer, a (d16,PC) operand or
                                a (d8,PC,Xn) operand reaches, and how many such targets the whole file has
  corpus.py find OUT CLI        find every state's lines with CLI, print right-address-first counts:
                                states made from known palettes, and for built images the states
                                blastem took (when blastem, xvfb-run and xdotool are installed)

The game data stays in OUT, outside the repository: it is not ours to publish.
"""
import json
import os
import shutil
import subprocess
import sys

import corpus_capture
import corpus_join
import corpus_labels
import corpus_states
from corpus_join import read_bytes, read_json

# Top source files are named from the checkout's root. A game with a build command is built with
# the disassembly's own tools in a copy of its checkout (its ROM is "rom"), and joined if that fails;
# "listing" names the listing the build leaves, whose addresses place every palette exactly ("env"
# asks the AS assembler for one through ASCMD where the build script does not); "start" lists the
# seconds at which Start is pressed while taking its emulator states. Where a build script also
# makes 32X or CD images, only its Mega Drive line is run. Kid Chameleon's data is split from the
# ROM its repository holds, by its own script. Landstalker's and TANGLEWOOD's assemblers run on
# Windows or DOS only: they are joined. Sonic 3's top file is s3.asm: the combined game's source is
# too large for some mirrors; Sonic & Knuckles, built from the same sources, is left out because it
# shares Sonic 3's palettes and Sonic 3 is held out. Left out too: Shining Force II, Alien Soldier
# and Flicky (data split from a ROM their repositories do not hold), the Sonic 1 prototype (its
# includes differ from its files in letter case: it builds on Windows only).
AS_MD = "mkdir -p out && tools/AS/linux/asl %s.asm -q -xx -c -A -olist out/rom_md.lst -A -L%s && " \
        "python3 tools/p2bin.py %s.p out/rom_md.bin"
GAMES = [
    {"name": "sonic1", "repository": "sonicretro/s1disasm", "main": "sonic.asm", "build": ["lua5.4", "build.lua"],
     "rom": "s1built.bin", "listing": "sonic.lst", "start": [12]},
    {"name": "sonic2", "repository": "sonicretro/s2disasm", "main": "s2.asm", "build": ["lua5.4", "build.lua"],
     "rom": "s2built.bin", "listing": "s2.lst", "start": [12]},
    {"name": "puyo", "repository": "Nasina7/puyodisasm", "main": "puyo.asm",
     "build": ["sh", "-c", "bash build.sh && tools/linux/clownassembler_asm68k"
               " /p puyo.asm,out/listed.bin,out/puyo.sym,out/puyo.lst"],
     "rom": "out/puyobuilt.bin", "listing": "out/puyo.lst"},
    {"name": "gemanikona", "repository": "GenesisFan64/GemaNikona", "main": "MD_MARS/md.asm",
     "build": ["sh", "-c", "cd MD_MARS && " + AS_MD % ("md", " -D MCD=0,MARS=0,MARSCD=0,WPATCH=0", "md")],
     "rom": "MD_MARS/out/rom_md.bin", "listing": "MD_MARS/out/rom_md.lst", "root": "MD_MARS", "start": [8]},
    {"name": "pulsemini", "repository": "GenesisFan64/PulseMini-MD", "main": "main.asm",
     "build": ["sh", "-c", AS_MD % ("main", "", "main")],
     "rom": "out/rom_md.bin", "listing": "out/rom_md.lst"},
    {"name": "marsiano", "repository": "GenesisFan64/Marsiano-MARS", "main": "main.asm",
     "build": ["sh", "-c", AS_MD % ("main", " -D MCD=0,MARS=0,MARSCD=0,PICO=0,EMU=1", "main")],
     "rom": "out/rom_md.bin", "listing": "out/rom_md.lst", "start": [8]},
    {"name": "tanglewood", "repository": "BigEvilCorporation/TANGLEWOOD",
     "main": "bigevilframework/TANGLEWD/TANGLEWD.ASM"},
    {"name": "sonic3", "repository": "sonicretro/skdisasm", "main": "s3.asm", "heldout": True,
     "build": ["lua5.4", "buildS3.lua"], "rom": "s3built.bin", "listing": "s3.lst", "start": [12, 15]},
    {"name": "kid", "repository": "sonicretro/kid-chameleon-disasm", "main": "kid.asm", "heldout": True,
     "build": ["sh", "-c", "python3 split.py && sh build.sh; test -f kid_built.bin"], "env": {"ASCMD": "-L"},
     "rom": "kid_built.bin", "listing": "kid.lst", "start": [10, 14]},
    {"name": "landstalker", "repository": "lordmir/landstalker_disasm", "main": "landstalker_us.asm",
     "heldout": True},
]

README = """Cromlet's real-data corpus, rebuilt by tools/corpus.py build (not part of the repository).

Per game NAME:
  NAME.bin    the image: the ROM the disassembly's own tools built (method "built"), or its binary
              includes joined in source order with one rts word where code stood (method "join",
              not bootable)
  NAME.json   {"game", "repository", "commit", "method", "heldout", "image", "palettes": [{"offset",
              "length" (words), "file" (in the disassembly, "" for inline words), "label" (built
              images), "how" (how the offset was had: "listing" = the assembler's listing line of
              the include, exact; "search" = the first place in the built ROM holding the file's
              words; joins place each file where the join wrote it), "also" (other even offsets
              holding the same words)}], "tables": [{"offset", "length", "label", "entries",
              "entry_length", "how"}] (one label over several palettes back to back)}
  states/NAME-*.cram  128-byte colour-memory dumps (big-endian) made from known palettes, with
              cycling colours and fades applied; states/NAME.json says which palette each line
              came from, where it starts and what was changed
  states/NAME-NNs.state  blastem quick saves of a built image NN seconds after power on;
              states/NAME-live.json gives each line the known palette place holding most of
              its colours (lines with fewer than 9 there are left out)
  src/        the checkouts the images were built from
  results/    written by table and find: every palette's rank, every state line's answer
HELDOUT lists the games kept out of all tuning, one a line. READY appears when all of this is done.
"""


def run(command, cwd, env=None):
    """(exit status, output) of command; 127 when it is not installed."""
    try:
        result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", env=dict(os.environ, **(env or {})), timeout=1800)
    except (OSError, subprocess.TimeoutExpired) as error:
        return 127, str(error)
    return result.returncode, result.stdout


def checkout(sources, repository, main, out):
    """The checkout of repository under sources, exported from a bare mirror into out/src if need be."""
    owner, name = repository.split("/")
    for candidate in (os.path.join(sources, name), os.path.join(sources, owner + "+" + name)):
        if os.path.isfile(os.path.join(candidate, main)):
            return candidate, commit_of(candidate)
    mirror = os.path.join(sources, owner + "+" + name, "repo")
    if not os.path.isdir(mirror):
        return None, None
    target = os.path.join(out, "src", name)
    head = subprocess.run(["git", "--git-dir", mirror, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                          text=True).stdout.strip()
    exported = os.path.join(target, ".corpus-commit")  # which commit the export holds
    if not (os.path.isfile(os.path.join(target, main)) and os.path.isfile(exported)
            and read_bytes(exported).decode() == head):
        shutil.rmtree(target, ignore_errors=True)
        os.makedirs(target)
        # Mirrors may lack their largest files; export what is there.
        listing = subprocess.run(["git", "--git-dir", mirror, "ls-tree", "-r", "HEAD"], stdout=subprocess.PIPE,
                                 text=True, check=True).stdout.splitlines()
        checked = subprocess.run(["git", "--git-dir", mirror, "cat-file", "--batch-check"], stdout=subprocess.PIPE,
                                 input="".join(line.split()[2] + "\n" for line in listing), text=True,
                                 check=True).stdout.splitlines()
        present = [line.split("\t", 1)[1] for line, check in zip(listing, checked) if not check.endswith("missing")]
        # git still names the absent blobs on standard error, though they are left out.
        archive = subprocess.run(["git", "--literal-pathspecs", "--git-dir", mirror, "archive", "HEAD", "--"] + present,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        subprocess.run(["tar", "-x", "-C", target], input=archive, check=True)
        with open(exported, "w") as f:
            f.write(head)
    return target, head


def commit_of(folder):
    head = subprocess.run(["git", "-C", folder, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
    return head.stdout.strip() or None


def occurrences(image, data):
    found, at = [], image.find(data)
    while at >= 0:
        if at % 2 == 0:
            found.append(at)
        at = image.find(data, at + 1)
    return found


def build_copy(game, root, scratch):
    """The folder of a copy of root where the game's own build ran, and whether its ROM came out."""
    work = os.path.join(scratch, game["name"])
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(root, work, symlinks=True)
    rom = os.path.join(work, game["rom"])
    if os.path.exists(rom):
        os.remove(rom)  # a ROM kept in the repository must not pass for a built one
    status, output = run(game["build"], work, game.get("env"))
    if status != 0 or not os.path.isfile(rom):
        print("%s: the build failed (status %d), joining instead:\n%s" % (game["name"], status, output[-2000:]),
              file=sys.stderr)
        return work, False
    return work, True


def with_copies(image, palettes):
    """Each palette with "also": the other even places holding the same words."""
    placed = []
    for palette in palettes:
        data = bytes(image[palette["offset"] : palette["offset"] + 2 * palette["length"]])
        placed.append(dict(palette, also=[at for at in occurrences(image, data) if at != palette["offset"]]))
    return placed


def searched(name, image, joined):
    """The joined palettes placed in the built image by their words: the first place holding them."""
    palettes = []
    for palette in joined.palettes:
        data = bytes(joined.image[palette["offset"] : palette["offset"] + 2 * palette["length"]])
        at = occurrences(image, data)
        if at:
            palettes.append(dict(palette, offset=at[0], how="search: first place holding the file's words"))
        else:
            print("%s: %s is not in the built ROM (packed by the build?)" % (name, palette["file"]), file=sys.stderr)
    return palettes


def built_image(game, work, joined):
    """(image, palettes, tables) of the ROM the build left in work, placed by its listing if there is one."""
    name = game["name"]
    image = read_bytes(os.path.join(work, game["rom"]))
    listing = os.path.join(work, game["listing"]) if game.get("listing") else None
    if listing and os.path.isfile(listing):
        # The listing names files from the folder the assembler ran in ("root" of the checkout).
        base = game.get("root", "")
        palettes, tables, doubts = corpus_labels.palettes_from_listing(os.path.join(work, base), listing, image)
        palettes = [dict(p, file=os.path.join(base, p["file"]) if p["file"] else "") for p in palettes]
        for doubt in doubts:
            print("%s: %s" % (name, doubt), file=sys.stderr)
        if palettes:
            return image, with_copies(image, palettes), tables
        print("%s: the listing places no palette; searching instead" % name, file=sys.stderr)
    elif listing:
        print("%s: the build left no listing %s; searching instead" % (name, game["listing"]), file=sys.stderr)
    return image, with_copies(image, searched(name, image, joined)), []


def build(sources, out, games):
    os.makedirs(out, exist_ok=True)
    if os.path.exists(os.path.join(out, "READY")):
        os.remove(os.path.join(out, "READY"))
    scratch = os.path.join(out, "work")
    shutil.rmtree(os.path.join(out, "states"), ignore_errors=True)
    for game in games:
        name, repository, heldout = game["name"], game["repository"], game.get("heldout", False)
        root, commit = checkout(sources, repository, game["main"], out)
        if root is None:
            print("%s: no checkout or mirror of %s under %s, left out" % (name, repository, sources), file=sys.stderr)
            continue
        work, ok = build_copy(game, root, scratch) if game.get("build") else (root, False)
        # Some builds first split their data out: the join reads the copy the build ran in.
        joined = corpus_join.join(work, game["main"])
        image, palettes, tables, method = bytes(joined.image), joined.palettes, [], "join"
        if ok:
            (image, palettes, tables), method = built_image(game, work, joined), "built"
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(image)
        manifest = {"game": name, "repository": repository, "commit": commit, "method": method,
                    "heldout": heldout, "image": name + ".bin", "palettes": palettes, "tables": tables,
                    "left_out": sorted(set(joined.skipped))}
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(manifest, f, indent=1)
        corpus_states.make(out, manifest, image)
        if method == "built" and game.get("states", True):
            corpus_capture.capture(out, manifest, game.get("start", []))
        print("%s: %s, %d bytes, %d palettes, %d tables (%d palette files not colour words)"
              % (name, method, len(image), len(palettes), len(tables), len(manifest["left_out"])))
    shutil.rmtree(scratch, ignore_errors=True)
    with open(os.path.join(out, "HELDOUT"), "w") as f:
        f.write("".join(game["name"] + "\n" for game in games if game.get("heldout")))
    with open(os.path.join(out, "README.txt"), "w") as f:
        f.write(README)
    with open(os.path.join(out, "STATUS.md"), "w") as f:
        f.write(status(out))
    open(os.path.join(out, "READY"), "w").close()


def padded(image, palette):
    """True when the palette ends in three or more copies of one word, as tools pad unused colours."""
    end = palette["offset"] + 2 * palette["length"]
    tail = [bytes(image[at : at + 2]) for at in range(end - 6, end, 2)]
    return palette["length"] >= 6 and tail[0] == tail[1] == tail[2]


def status(out):
    """A short summary of the corpus in out: each game, how its image was made and placed, its states."""
    lines = ["# Corpus status", "", "Rebuilt by tools/corpus.py build; README.txt says what each file holds.",
             "Held out of all tuning: " + ", ".join(open(os.path.join(out, "HELDOUT")).read().split()) + ".",
             "built: the ROM the repository's own build makes; join: its binary includes and data lines in",
             "source order (not bootable). Placed by listing: the assembler's listing gives each palette's",
             "address (exact); search: the first place holding the file's words; join: where the join wrote it.",
             "Emulator states: blastem quick saves from power on (states/GAME-NNs.state); boots: some state has",
             "colours in colour memory; lines matched: state lines whose colours mostly sit at a known palette.", "",
             "Padded: palettes ending in three or more copies of one word ($0000s, a placeholder colour);",
             "spare bits: palettes with words using bits the video chip ignores.", "",
             "| game | held out | image | palettes | placed by | tables | padded | spare bits | emulator states "
             "| boots | lines matched |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for manifest in manifests(out):
        how = {}
        for palette in manifest["palettes"]:
            kind = palette.get("how", "join").split(",")[0].split(":")[0]
            how[kind] = how.get(kind, 0) + 1
        live_path = os.path.join(out, "states", manifest["game"] + "-live.json")
        live = read_json(live_path) if os.path.isfile(live_path) else None
        image = read_bytes(os.path.join(out, manifest["image"]))
        lines.append("| %s | %s | %s | %d | %s | %d | %d | %d | %s | %s | %s |" % (
            manifest["game"], "yes" if manifest.get("heldout") else "no", manifest["method"],
            len(manifest["palettes"]), ", ".join("%s %d" % kv for kv in sorted(how.items())),
            len(manifest.get("tables", [])), sum(1 for p in manifest["palettes"] if padded(image, p)),
            sum(1 for p in manifest["palettes"] if p.get("spare_bits")), len(live["states"]) if live else "-",
            ("yes" if live.get("boots") else "no") if live else "-",
            sum(len(state["lines"]) for state in live["states"]) if live else "-"))
    return "\n".join(lines) + "\n"


def manifests(out):
    """Every game's manifest in out, tuning games first."""
    found = []
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith(".json") and os.path.isfile(path):
            manifest = read_json(path)
            if "palettes" in manifest and "image" in manifest:
                found.append(manifest)
    return sorted(found, key=lambda m: (m.get("heldout", False), m["game"]))


GROUPS = ((False, "built", "Tuning games"), (False, "join", "Tuning games, data joins"),
          (True, "built", "Held-out games (never used for tuning)"),
          (True, "join", "Held-out data joins (never used for tuning)"))


def sections(out, measure, header, wanted=lambda manifest: True):
    """Prints one Markdown table per group (tuning or held out, built or joined) of measure(manifest) rows."""
    status = 0
    for heldout, method, title in GROUPS:
        games = [m for m in manifests(out) if m.get("heldout", False) == heldout
                 and (m["method"] == "built") == (method == "built") and wanted(m)]
        if not games:
            continue
        print("\n**%s**\n" % title)
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for manifest in games:
            try:
                row = measure(manifest)
            except (OSError, ValueError, subprocess.SubprocessError) as error:
                print("corpus: %s: %s" % (manifest["game"], error), file=sys.stderr)
                status = 1
                continue
            for cells in row if isinstance(row[0], list) else [row]:
                print("| " + " | ".join(str(cell) for cell in cells) + " |")
    return status


def main(argv):
    import corpus_measure

    if len(argv) in (4, 5) and argv[1] == "build":
        build(argv[2], argv[3], read_json(argv[4]) if len(argv) == 5 else GAMES)
        return 0
    if len(argv) == 4 and argv[1] == "table":
        return sections(argv[2], lambda m: corpus_measure.table_row(argv[2], m, argv[3]), corpus_measure.TABLE_HEADER)
    if len(argv) == 3 and argv[1] == "refs":
        import corpus_refs

        return sections(argv[2], lambda m: corpus_refs.row(argv[2], m), corpus_refs.HEADER,
                        lambda m: m["method"] == "built")
    if len(argv) == 4 and argv[1] == "find":
        return sections(argv[2], lambda m: corpus_measure.find_rows(argv[2], m, argv[3]), corpus_measure.FIND_HEADER)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
