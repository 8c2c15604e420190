#!/usr/bin/env python3
"""Runs of N or more lines (6 by default) that occur twice or more under the
given folders, in C++ sources and headers.

Lines are compared with their blanks, comments and blank lines taken out;
with --shape, names and numbers count as the same too, so a block copied and
renamed is found as well. Runs made only of includes, braces and access
labels are not reported. Prints each run once with every place it occurs;
the exit status is 1 when there is any.

    tools/duplines.py src                 # the same lines
    tools/duplines.py --shape src         # the same shape
"""
import argparse
import re
import sys
from pathlib import Path

WORD = re.compile(r"[A-Za-z_][A-Za-z_0-9]*|0[xX][0-9A-Fa-f]+|\d+")
DULL = re.compile(r"^([{}();,]*|(public|private|protected):|namespace.*|}\s*//.*)$")
KEYWORDS = {"if", "else", "for", "while", "return", "const", "constexpr", "auto", "void", "int", "bool",
            "std", "static", "struct", "class", "case", "break", "continue", "switch", "using"}


def code_lines(path):
    """(line number, normalized text) of each line that holds code."""
    text = path.read_text(errors="replace")
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    for number, line in enumerate(text.splitlines(), 1):
        line = re.sub(r"//.*", "", line).strip()
        if line and not line.startswith("#"):  # includes and guards are no copied code
            yield number, " ".join(line.split())


def shape(line):
    return WORD.sub(lambda m: m.group(0) if m.group(0) in KEYWORDS else "N", line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--lines", type=int, default=6)
    parser.add_argument("--shape", action="store_true")
    parser.add_argument("--ignore", action="append", default=[],
                        help="a path (or the end of one) whose runs are left out; may be given again")
    args = parser.parse_args()

    files = sorted(p for f in args.folders for p in Path(f).rglob("*")
                   if p.suffix in (".cpp", ".h", ".inc") and not any(str(p).endswith(i) for i in args.ignore))
    places = {}
    for path in files:
        lines = list(code_lines(path))
        keys = [shape(t) if args.shape else t for _, t in lines]
        for i in range(len(lines) - args.lines + 1):
            window = keys[i:i + args.lines]
            if all(DULL.match(t) for t in window):
                continue
            places.setdefault(tuple(window), []).append((path, lines[i][0], lines[i + args.lines - 1][0]))

    # A longer repeat shows as several overlapping windows: report the first.
    reported = set()
    found = 0
    for window, where in places.items():
        # A run of like lines overlaps itself; that is no copy.
        apart = [w for k, w in enumerate(where) if k == 0 or w[0] != where[k - 1][0] or w[1] > where[k - 1][2]]
        if len(apart) < 2 or any((p, a) in reported for p, a, _ in apart):
            continue
        where = apart
        found += 1
        print(f"{args.lines}+ lines repeated:")
        for path, first, last in where:
            print(f"  {path}:{first}-{last}")
            for line in range(first, last + 1):
                reported.add((path, line))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
