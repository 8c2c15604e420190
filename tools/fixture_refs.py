#!/usr/bin/env python3
"""Assemble the reference fixtures: small ROMs whose code points at palettes.

Usage: fixture_refs.py [--check]

For each NAME.s in tests/fixtures/refs: assembles it with Debian's
m68k-linux-gnu-as (68000, flat from address 0 with tests/fixtures/rom/palettes.ld),
cuts the image out with objcopy and writes NAME.bin, and the address of every
label (from nm) as NAME.json, so tests name places by label and no address is
typed by hand. --check changes nothing and fails unless a rebuild equals the
kept files.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures", "refs")
LINKER_SCRIPT = os.path.join(HERE, "..", "tests", "fixtures", "rom", "palettes.ld")


def run(*command):
    subprocess.run(command, check=True)


def build(source, work):
    name = os.path.splitext(os.path.basename(source))[0]
    obj, elf, raw = (os.path.join(work, name + ext) for ext in (".o", ".elf", ".bin"))
    run("m68k-linux-gnu-as", "-m68000", "--register-prefix-optional", "-o", obj, source)
    run("m68k-linux-gnu-ld", "-T", LINKER_SCRIPT, "-o", elf, obj)
    run("m68k-linux-gnu-objcopy", "-O", "binary", elf, raw)
    symbols = subprocess.run(["m68k-linux-gnu-nm", "-n", elf], check=True, capture_output=True, text=True).stdout
    labels = {}
    for line in symbols.splitlines():
        parts = line.split()
        # Local labels of the text; constants (kind "a") are no places.
        if len(parts) == 3 and parts[1] in "tT":
            labels[parts[2]] = int(parts[0], 16)
    with open(raw, "rb") as f:
        image = f.read()
    return name, {name + ".bin": image, name + ".json": (json.dumps(labels, indent=1) + "\n").encode()}


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        sys.exit(__doc__)
    status = 0
    with tempfile.TemporaryDirectory() as work:
        for source in sorted(os.listdir(FIXTURES)):
            if not source.endswith(".s"):
                continue
            _, outputs = build(os.path.join(FIXTURES, source), work)
            for file, content in outputs.items():
                path = os.path.join(FIXTURES, file)
                if check:
                    kept = open(path, "rb").read() if os.path.exists(path) else None
                    if kept != content:
                        print("fixture_refs: tests/fixtures/refs/%s differs from a rebuild" % file, file=sys.stderr)
                        status = 1
                else:
                    with open(path, "wb") as f:
                        f.write(content)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
