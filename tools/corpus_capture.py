"""Emulator states of a bootable corpus image, taken with blastem under Xvfb.

The game runs from power on, Start pressed at the moments its entry in the games list gives
(to leave the title for play), and a quick save is taken at each of a few moments. Each
state's colour-memory lines are then matched against the known palettes: a line whose
colours mostly sit at one palette's place gets that place as its right address.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import time

from corpus_join import read_bytes
from corpus_states import varied

MOMENTS = (3, 8, 20, 30, 40, 50)  # seconds after the window appears
BLASTEM = "/usr/games/blastem"
VDP_SECTION = 3


def cram_of_state(data):
    """The 64 colour words of a blastem native state (its video chip section)."""
    offset = 8
    while offset + 6 <= len(data):
        ident, length = struct.unpack(">HI", data[offset : offset + 6])
        if ident == VDP_SECTION:
            start = offset + 6
            at = start + 2 + data[start + 1] * 1024 if start + 2 <= len(data) else len(data)
            if at + 128 > len(data):
                raise ValueError("the state ends inside its colour memory")
            return [data[at + i] << 8 | data[at + i + 1] for i in range(0, 128, 2)]
        offset += 6 + length
    raise ValueError("no video chip section in the state")


def best_place(image, manifest, words):
    """(line start, colours in place) of the known palette place that holds most of the line."""
    best = (None, 0)
    for palette in manifest["palettes"]:
        for offset in [palette["offset"]] + palette.get("also", []):
            end = offset + 2 * palette["length"]
            for start in range(max(offset - 30, 0), end - 1, 2):
                count = sum(1 for i in range(16) if offset <= start + 2 * i < end
                            and image[start + 2 * i] << 8 | image[start + 2 * i + 1] == words[i])
                if count > best[1]:
                    best = (start, count)
    return best


def lines_of(image, manifest, cram):
    lines = []
    for number in range(4):
        words = cram[16 * number : 16 * number + 16]
        start, count = best_place(image, manifest, words)
        if start is not None and count >= 9 and varied(words):
            lines.append({"line": number, "address": start, "file": "", "change": "live",
                          "words": ["%04X" % w for w in words]})
    return lines


def inside_x(rom, folder, name, presses):
    home = os.path.join(folder, "home-" + name)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
    emulator = subprocess.Popen([BLASTEM, "-g", rom], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        windows = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name", "BlastEm"],
                                 stdout=subprocess.PIPE, text=True).stdout.split()
        if not windows:
            print("%s: blastem showed no window" % name, file=sys.stderr)
            return
        window = windows[0]
        began, saved = time.time(), os.path.join(home, ".local", "share", "blastem", name, "quicksave.state")
        events = sorted([(m, "grave") for m in MOMENTS] + [(float(p), "Return") for p in presses.split(",") if p])
        for moment, key in events:
            if emulator.poll() is not None:
                print("%s: blastem stopped before %d s" % (name, moment), file=sys.stderr)
                break
            time.sleep(max(0, began + moment - time.time()))
            if key == "Return":
                subprocess.run(["xdotool", "keydown", "--window", window, "Return"])
                time.sleep(0.2)
                subprocess.run(["xdotool", "keyup", "--window", window, "Return"])
                continue
            before = os.path.getmtime(saved) if os.path.exists(saved) else 0
            subprocess.run(["xdotool", "key", "--window", window, "grave"])
            for _ in range(100):
                time.sleep(0.1)
                if os.path.exists(saved) and os.path.getmtime(saved) != before:
                    break
            time.sleep(0.5)
            if not os.path.exists(saved):
                print("%s: blastem saved no state at %d s" % (name, moment), file=sys.stderr)
                continue
            shutil.copy(saved, os.path.join(folder, "%s-%02ds.state" % (name, moment)))
    finally:
        emulator.kill()
        emulator.wait()


def capture(out, manifest, presses=()):
    """Takes the states of one game into out/states and writes their lines to states/GAME-live.json."""
    folder = os.path.join(out, "states")
    os.makedirs(folder, exist_ok=True)
    name, rom = manifest["game"], os.path.join(out, manifest["image"])
    if not (shutil.which("xvfb-run") and shutil.which("xdotool") and os.path.exists(BLASTEM)):
        print("%s: no blastem, xvfb-run or xdotool: no emulator states" % manifest["game"], file=sys.stderr)
        return
    # blastem names its save folder after the ROM file.
    rom_name = os.path.splitext(os.path.basename(rom))[0]
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable, os.path.abspath(__file__),
                    rom, folder, rom_name, ",".join(str(p) for p in presses)], check=False)
    image, record, lit = read_bytes(rom), [], False
    for moment in MOMENTS:
        path = os.path.join(folder, "%s-%02ds.state" % (rom_name, moment))
        if not os.path.exists(path):
            continue
        try:
            cram = cram_of_state(read_bytes(path))
        except ValueError as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            continue
        record.append({"state": os.path.basename(path), "lines": lines_of(image, manifest, cram)})
        lit = lit or any(cram)
    made = "blastem from power on, Start at %s s" % list(presses)
    # A game that boots has put colours in colour memory by the time of some state.
    with open(os.path.join(folder, manifest["game"] + "-live.json"), "w") as f:
        json.dump({"game": manifest["game"], "made": made, "boots": lit, "states": record}, f, indent=1)


if __name__ == "__main__":
    inside_x(*sys.argv[1:5])
