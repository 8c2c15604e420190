#!/usr/bin/env python3
"""Run the README's worked examples and compare what they print.

Usage: readme_examples.py README.md CLI_DIR FIXTURES_DIR

Each ```console block after a line "<!-- example: ... -->" is run in a fresh
folder holding copies of the fixture ROM and its save state, with CLI_DIR
first on PATH. A line "$ COMMAND" is run by bash; the lines after it, up to
the next command, are what it must print (standard output and standard
error together). Exits 1 on the first difference, naming the command.
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

MARK = "<!-- example:"
FIXTURES = ("palettes.bin", "palettes.state")


def examples(text):
    """Each marked block as a list of (command, expected output)."""
    lines = text.split("\n")
    blocks = []
    for i, line in enumerate(lines):
        if not line.startswith(MARK):
            continue
        if lines[i + 1].strip() != "```console":
            sys.exit("README line %d: the marked example is not a console block" % (i + 1))
        steps = []
        for body in lines[i + 2 :]:
            if body.strip() == "```":
                break
            if body.startswith("$ "):
                steps.append((body[2:], []))
            elif steps:
                steps[-1][1].append(body)
            else:
                sys.exit("README line %d: output before the first command" % (i + 1))
        blocks.append((i + 1, steps))
    return blocks


def main():
    readme, cli_dir, fixtures = sys.argv[1:4]
    with open(readme, encoding="utf-8") as f:
        blocks = examples(f.read())
    if not blocks:
        sys.exit("no marked examples in " + readme)
    env = dict(os.environ, PATH=os.path.abspath(cli_dir) + os.pathsep + os.environ.get("PATH", ""), NO_COLOR="1", LC_ALL="C")
    failures = 0
    for line, steps in blocks:
        failed = False
        with tempfile.TemporaryDirectory() as folder:
            for name in FIXTURES:
                shutil.copy(os.path.join(fixtures, name), folder)
            for command, expected in steps:
                run = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
                got = run.stdout.decode("utf-8", "replace").split("\n")
                if got[-1] == "":
                    got.pop()
                if got != expected:
                    failed = True
                    print("README example at line %d: $ %s" % (line, command))
                    sys.stdout.writelines(l + "\n" for l in difflib.unified_diff(expected, got, "README", "ran", lineterm=""))
                    break
        failures += failed
        print("README example at line %d: %d commands %s" % (line, len(steps), "FAILED" if failed else "ok"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
