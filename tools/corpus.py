#!/usr/bin/env python3
"""Builds the real-data corpus from game disassemblies and measures scan and find on it.

Usage:
  corpus.py build SOURCES OUT [GAMES.json]
                                SOURCES: a folder of checkouts (named as the repositories) or of
                                bare mirrors (OWNER+NAME/repo); OUT gets one image and one
                                manifest per game, the states, HELDOUT, README.txt and READY.
                                GAMES.json replaces the list of games: objects with name,
                                repository, main, and optionally heldout, build and rom
  corpus.py table OUT CLI       scan every image with CLI, print the quality table (Markdown)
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
import corpus_states
from corpus_join import read_bytes, read_json

# Top source files are named from the checkout's root. A game with a build command is built with
# the disassembly's own tools (its ROM is "rom"), and joined if that fails; "start" lists the
# seconds at which Start is pressed while taking its emulator states. Sonic 1's assembler is a
# 32-bit build and Landstalker's runs on Windows only: both are joined. Sonic 3's top file is
# s3.asm: the combined game's source is too large for some mirrors. Shining Force II is left out:
# its data is split from a ROM, not kept in the repository.
GAMES = [
    {"name": "sonic1", "repository": "sonicretro/s1disasm", "main": "sonic.asm"},
    {"name": "sonic2", "repository": "sonicretro/s2disasm", "main": "s2.asm", "build": ["lua", "build.lua"],
     "rom": "s2built.bin", "start": [12]},
    {"name": "puyo", "repository": "Nasina7/puyodisasm", "main": "puyo.asm", "build": ["bash", "build.sh"],
     "rom": "out/puyobuilt.bin"},
    {"name": "sonic3", "repository": "sonicretro/skdisasm", "main": "s3.asm", "heldout": True,
     "build": ["lua", "buildS3.lua"], "rom": "s3built.bin", "start": [12, 15]},
    {"name": "landstalker", "repository": "lordmir/landstalker_disasm", "main": "landstalker_us.asm",
     "heldout": True},
]

README = """Cromlet's real-data corpus, rebuilt by tools/corpus.py build (not part of the repository).

Per game NAME:
  NAME.bin    the image: the ROM the disassembly's own tools built (method "built"), or its binary
              includes joined in source order with one rts word where code stood (method "join",
              not bootable)
  NAME.json   {"game", "repository", "commit", "method", "heldout", "image", "palettes": [{"offset",
              "length" (words), "file" (in the disassembly), "also" (other offsets holding the same
              words, built images only)}]}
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


def run(command, cwd):
    """(exit status, output) of command; 127 when it is not installed."""
    try:
        result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    except OSError as error:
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
    if not os.path.isfile(os.path.join(target, main)):
        os.makedirs(target, exist_ok=True)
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
    head = subprocess.run(["git", "--git-dir", mirror, "rev-parse", "HEAD"], stdout=subprocess.PIPE, text=True)
    return target, head.stdout.strip()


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


def built_image(game, root, joined, scratch):
    """The ROM the disassembly's own build makes, and its palettes found by content; None if it fails."""
    name = game["name"]
    work = os.path.join(scratch, name)
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(root, work, symlinks=True)
    status, output = run(game["build"], work)
    rom = os.path.join(work, game["rom"])
    if status != 0 or not os.path.isfile(rom):
        print("%s: the build failed, joining instead:\n%s" % (name, output[-2000:]), file=sys.stderr)
        return None
    image = read_bytes(rom)
    palettes = []
    for palette in joined.palettes:
        data = bytes(joined.image[palette["offset"] : palette["offset"] + 2 * palette["length"]])
        at = occurrences(image, data)
        if at:
            palettes.append(dict(palette, offset=at[0], also=at[1:]))
        else:
            print("%s: %s is not in the built ROM (packed by the build?)" % (name, palette["file"]), file=sys.stderr)
    return image, palettes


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
        joined = corpus_join.join(root, game["main"])
        image, palettes, method = bytes(joined.image), joined.palettes, "join"
        built = built_image(game, root, joined, scratch) if game.get("build") else None
        if built:
            (image, palettes), method = built, "built"
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(image)
        manifest = {"game": name, "repository": repository, "commit": commit, "method": method,
                    "heldout": heldout, "image": name + ".bin", "palettes": palettes,
                    "left_out": sorted(set(joined.skipped))}
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(manifest, f, indent=1)
        corpus_states.make(out, manifest, image)
        if method == "built":
            corpus_capture.capture(out, manifest, game.get("start", []))
        print("%s: %s, %d bytes, %d palettes (%d palette files not colour words)"
              % (name, method, len(image), len(palettes), len(manifest["left_out"])))
    shutil.rmtree(scratch, ignore_errors=True)
    with open(os.path.join(out, "HELDOUT"), "w") as f:
        f.write("".join(game["name"] + "\n" for game in games if game.get("heldout")))
    with open(os.path.join(out, "README.txt"), "w") as f:
        f.write(README)
    open(os.path.join(out, "READY"), "w").close()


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


def sections(out, measure, header):
    """Prints one Markdown table per group (tuning, held out) of measure(manifest) rows."""
    status = 0
    for heldout, title in ((False, "Tuning games"), (True, "Held-out games (never used for tuning)")):
        games = [m for m in manifests(out) if m.get("heldout", False) == heldout]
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
    if len(argv) == 4 and argv[1] == "find":
        return sections(argv[2], lambda m: corpus_measure.find_rows(argv[2], m, argv[3]), corpus_measure.FIND_HEADER)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
