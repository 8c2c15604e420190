#!/usr/bin/env python3
"""The emulator's own picture of save states, beside cromlet-cli screen's.

Usage:
  blastem_screens.py CLI ROM...             save states of each ROM, which must hold still
                                            (blastem's own and GST, mednafen's), blastem's
                                            screenshot of the state a few frames on, and cromlet-cli
                                            screen of all three: prints one line a ROM
  blastem_screens.py CLI --state ROM STATE...  blastem's screenshot of the frame that follows
                                            each state (of a running game) against cromlet-cli
                                            screen of it
  --keep DIR                                keeps states, screenshots and pictures in DIR

Exit status 0 when every picture equals the screenshot at colour level, 1 when one
differs, 77 when blastem, mednafen, Xvfb or xdotool is missing.

blastem runs under its own Xvfb with a scratch HOME whose config is Debian's
/etc/blastem/default.cfg with state_format and screenshot_path set. A screenshot of a
state: `blastem -d -s STATE ROM` stops in its debugger before running (its standard
input a terminal: a pseudo-terminal here); the screenshot key `p` goes to its window,
then `c` to the debugger, and the screenshot is the frame that follows. It is the whole
frame, the picture at (13, 11) inside a border of the backdrop colour. blastem shows
levels 0-7 as 0, 49, 87, 119, 146, 174, 206, 255, cromlet-cli (real brightness) as 0,
52, 87, 116, 144, 172, 206, 255: levels are compared, not bytes.
"""
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

BLASTEM = "/usr/games/blastem"
MEDNAFEN = "/usr/games/mednafen"
EMULATOR_LEVELS = (0, 49, 87, 119, 146, 174, 206, 255)
CLI_LEVELS = (0, 52, 87, 116, 144, 172, 206, 255)
PICTURE_AT = (13, 11)


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of a non-interlaced 8-bit RGB(A) or indexed PNG."""
    data = open(path, "rb").read()
    offset, chunks = 8, {}
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        chunks[kind] = chunks.get(kind, b"") + data[offset + 8:offset + 8 + length]
        offset += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {2: 3, 3: 1, 6: 4}[colour_type]
    if interlace or (colour_type != 3 and depth != 8):
        raise ValueError("%s: a PNG kind this reads not" % path)
    stride = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)
    raw, rows, previous = zlib.decompress(chunks[b"IDAT"]), [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            guess = left + up - corner
            best = min((abs(guess - left), left), (abs(guess - up), up), (abs(guess - corner), corner))[1]
            line[i] = (line[i] + [0, left, up, (left + up) // 2, best][kind]) & 0xFF
        previous = line
        if colour_type == 3:
            palette = chunks[b"PLTE"]
            per = 8 // depth
            indices = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)]
            rows.append([tuple(palette[3 * i:3 * i + 3]) for i in indices])
        else:
            rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
    return width, height, rows


def levels(colour, table):
    return tuple(table.index(c) if c in table else -1 for c in colour)


def differences(screenshot, picture):
    """Pixels of cromlet-cli's picture whose levels differ from the screenshot's (or -1 when the
    shot is smaller), and the first one's place."""
    _, _, shot = png_pixels(screenshot)
    width, height, ours = png_pixels(picture)
    x0, y0 = PICTURE_AT
    if len(shot) < y0 + height or len(shot[0]) < x0 + width:
        return -1, None
    count, first = 0, None
    for y in range(height):
        for x in range(width):
            if levels(ours[y][x], CLI_LEVELS) != levels(shot[y0 + y][x0 + x], EMULATOR_LEVELS):
                count += 1
                first = first or (x, y)
    return count, first


def scratch_home(folder, name, state_format="native"):
    home = os.path.join(folder, "home-" + name)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config", "blastem"))
    os.makedirs(os.path.join(home, "shots"))
    with open("/etc/blastem/default.cfg") as f:
        config = f.read().splitlines()
    out = []
    for text in config:
        key = text.strip().split(" ")[0] if text.strip() else ""
        if key == "state_format":
            text = text[:text.index(key)] + "state_format " + state_format
        elif key == "screenshot_path":
            text = text[:text.index(key)] + "screenshot_path " + os.path.join(home, "shots")
        out.append(text)
    with open(os.path.join(home, ".config", "blastem", "blastem.cfg"), "w") as f:
        f.write("\n".join(out) + "\n")
    return home


def window_of(name, pattern):
    found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", name, pattern],
                           stdout=subprocess.PIPE, text=True).stdout.split()
    if not found:
        raise RuntimeError("no %s window" % pattern)
    return found[0]


def wait_for_file(path, seconds=10):
    for _ in range(seconds * 10):
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.5)
            return path
        time.sleep(0.1)
    raise RuntimeError("no %s" % path)


def blastem_state(rom, folder, state_format, seconds=2):
    """A quick save of the ROM running from power on, `seconds` in."""
    home = scratch_home(folder, "state-" + state_format, state_format)
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
    emulator = subprocess.Popen([BLASTEM, "-g", rom], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = window_of("--name", "BlastEm")
        time.sleep(seconds)
        subprocess.run(["xdotool", "key", "--window", window, "grave"], check=True)
        name = os.path.splitext(os.path.basename(rom))[0]
        ext = "state" if state_format == "native" else "gst"
        saved = wait_for_file(os.path.join(home, ".local", "share", "blastem", name, "quicksave." + ext))
    finally:
        emulator.kill()
        emulator.wait()
    return saved


def mednafen_state(rom, folder, seconds=2):
    home = os.path.join(folder, "home-mednafen")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = dict(os.environ, HOME=home, MEDNAFEN_HOME=home, SDL_AUDIODRIVER="dummy")
    emulator = subprocess.Popen([MEDNAFEN, "-sound", "0", "-video.driver", "softfb", "-force_module", "md", rom],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = window_of("--class", "mednafen")
        time.sleep(seconds)
        subprocess.run(["xdotool", "key", "--window", window, "F5"], check=True)
        mcs = os.path.join(home, "mcs")
        for _ in range(100):
            found = [n for n in os.listdir(mcs) if n.endswith(".mc0")] if os.path.isdir(mcs) else []
            if found:
                return wait_for_file(os.path.join(mcs, found[0]))
            time.sleep(0.1)
        raise RuntimeError("mednafen saved no state")
    finally:
        emulator.kill()
        emulator.wait()


def read_until(master, marker, seconds=30):
    """What the debugger's terminal shows until `marker` appears."""
    seen, end = b"", time.time() + seconds
    while marker not in seen:
        ready, _, _ = select.select([master], [], [], max(0, end - time.time()))
        if not ready:
            raise RuntimeError("blastem did not print %r; it printed %r" % (marker, seen[-300:]))
        seen += os.read(master, 4096)
    return seen


def screenshot(rom, state, folder, settled):
    """blastem's screenshot of the frame that follows the state, or with `settled` of one half
    a second later: the line being drawn when a state was saved shows black in the frame
    that follows its loading, so a still scene is best seen a few frames on."""
    home = scratch_home(folder, "shot")
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
    master, slave = pty.openpty()
    emulator = subprocess.Popen([BLASTEM, "-d", "-s", state, rom], env=env, stdin=slave, stdout=slave,
                                stderr=subprocess.DEVNULL)
    os.close(slave)
    try:
        window = window_of("--name", "BlastEm")
        read_until(master, b"\n>")  # the state loaded, the debugger waiting
        if settled:
            os.write(master, b"c\n")
            time.sleep(0.5)
            subprocess.run(["xdotool", "key", "--window", window, "p"], check=True)
        else:
            subprocess.run(["xdotool", "key", "--window", window, "p"], check=True)
            time.sleep(0.5)
            os.write(master, b"c\n")
        said = read_until(master, b".png")
        return wait_for_file(said[said.rindex(b"Saving screenshot to ") + 21:said.rindex(b".png") + 4].decode())
    finally:
        emulator.kill()
        emulator.wait()
        os.close(master)


def screen(cli, state, out):
    run = subprocess.run([cli, "screen", state, out], stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise RuntimeError(run.stderr.strip())
    return run.stderr.strip()


def same_pixels(a, b):
    return png_pixels(a)[2] == png_pixels(b)[2]


def check_rom(cli, rom, folder):
    """One line on the ROM's states; True when all agree with the screenshot."""
    name = os.path.splitext(os.path.basename(rom))[0]

    def keep(path, suffix):
        return shutil.copy(path, os.path.join(folder, name + suffix))

    native = keep(blastem_state(rom, folder, "native"), ".state")
    gst = keep(blastem_state(rom, folder, "gst"), ".gs0")
    mednafen = keep(mednafen_state(rom, folder), ".mc0")
    shot = keep(screenshot(rom, native, folder, settled=True), "-blastem.png")
    notes = []
    pictures = {}
    for state, ext in ((native, ""), (gst, "-gst"), (mednafen, "-mednafen")):
        pictures[ext] = os.path.join(folder, name + ext + ".png")
        said = screen(cli, state, pictures[ext])
        if said:
            notes.append(said)
    count, first = differences(shot, pictures[""])
    agree = [ext[1:] for ext in ("-gst", "-mednafen") if same_pixels(pictures[""], pictures[ext])]
    ok = count == 0 and len(agree) == 2
    print("%-10s %s pixels differ from blastem's screenshot%s; the same picture from: native%s%s" %
          (name, count, "" if first is None else " (first at %d, %d)" % first,
           "".join(", " + a for a in agree), "".join("; " + n for n in notes)))
    return ok


def check_state(cli, rom, state, folder):
    name = os.path.splitext(os.path.basename(state))[0]
    shot = shutil.copy(screenshot(rom, state, folder, settled=False), os.path.join(folder, name + "-blastem.png"))
    picture = os.path.join(folder, name + ".png")
    said = screen(cli, state, picture)
    count, first = differences(shot, picture)
    print("%-24s %s pixels differ from blastem's screenshot%s%s" %
          (name, count, "" if first is None else " (first at %d, %d)" % first, "; " + said if said else ""))
    return count == 0


def main(argv):
    keep = None
    if "--keep" in argv:
        at = argv.index("--keep")
        keep = argv[at + 1]
        del argv[at:at + 2]
    if len(argv) < 3:
        sys.exit(__doc__)
    if not os.environ.get("DISPLAY"):
        missing = [t for t in ("xvfb-run", "xdotool") if not shutil.which(t)]
        missing += [p for p in (BLASTEM, MEDNAFEN) if not os.path.exists(p)]
        if missing:
            print("skipped: no " + ", ".join(missing))
            return 77
        return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable,
                               os.path.abspath(__file__)] + argv[1:] + (["--keep", keep] if keep else [])).returncode
    folder = keep or tempfile.mkdtemp()
    os.makedirs(folder, exist_ok=True)
    try:
        cli = os.path.abspath(argv[1])
        if argv[2] == "--state":
            ok = all([check_state(cli, argv[3], state, folder) for state in argv[4:]])
        else:
            ok = all([check_rom(cli, rom, folder) for rom in argv[2:]])
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
