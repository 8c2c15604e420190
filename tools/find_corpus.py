#!/usr/bin/env python3
"""How often cromlet-cli find names a line's known place first, per game of the real-data corpus.

Usage: tools/find_corpus.py path/to/cromlet-cli CORPUS

CORPUS is the folder the corpus tool builds (outside the repository): NAME.bin and NAME.json per
game, states/NAME*.json saying, for each dump in states/, where each line's palette lies, and
HELDOUT naming the games kept out of tuning. A line counts as right when the first address find
names is its palette's place or another place holding the same words ("also" in NAME.json).
"""
import glob
import json
import re
import subprocess
import sys

ADDRESS = re.compile(r"at \$([0-9A-F]+)( \(from colour (\d+)\))?")
STRETCH = re.compile(r"\(colours (\d+) to \d+\) at \$([0-9A-F]+)")  # the older report of a partial line


def first_starts(output):
    """Line number -> (where the first address names the line's colour 0, or None; the text)."""
    got = {}
    for block in re.split(r"\n(?=line \d+:)", output):
        head = re.match(r"line (\d+):", block)
        if not head:
            continue
        said = block.split("\n")[1] if "\n" in block else ""
        older, address = STRETCH.search(said), ADDRESS.search(said)
        if older:
            start = int(older.group(2), 16) - 2 * int(older.group(1))
        elif address:
            start = int(address.group(1), 16) - 2 * int(address.group(3) or 0)
        else:
            start = None
        got[int(head.group(1))] = (start, said.strip())
    return got


def main(cli, corpus):
    held = open(f"{corpus}/HELDOUT").read().split()
    for path in sorted(glob.glob(f"{corpus}/states/*.json")):
        made = json.load(open(path))
        game = made["game"]
        same = {}
        for palette in json.load(open(f"{corpus}/{game}.json"))["palettes"]:
            places = [palette["offset"]] + palette.get("also", [])
            for place in places:
                same.setdefault(place, set()).update(places)
        lines = right = found = 0
        misses = []
        for state in made["states"]:
            if not state["lines"]:
                continue
            run = subprocess.run([cli, "find", f"{corpus}/{game}.bin", f"{corpus}/states/{state['state']}"],
                                 capture_output=True, text=True)
            got = first_starts(run.stdout)
            for line in state["lines"]:
                lines += 1
                start, said = got.get(line["line"], (None, ""))
                found += start is not None
                if start == line["address"] or start in same.get(line["address"], ()):
                    right += 1
                else:
                    misses.append(f"   {state['state']} line {line['line']} ({line['change']}): "
                                  f"known at ${line['address']:X}; {said}")
        kind = "held out" if game in held else "tuning"
        print(f"{game} ({kind}, {made.get('made', '')}): {right} of {lines} right first, {found} found")
        if game not in held and misses:
            print("\n".join(misses))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
