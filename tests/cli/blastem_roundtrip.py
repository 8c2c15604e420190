#!/usr/bin/env python3
"""Edit the fixture ROM with cromlet-cli put, run it in blastem, find the state.

Usage: blastem_roundtrip.py CLI FIXTURES_DIR TOOLS_DIR

Puts changed colours into two of the palettes the fixture ROM loads (with
--fix-checksum), runs the edited ROM in blastem on a private Xvfb display,
saves a state with blastem's own key and runs `cromlet-cli find` on it
against the edited ROM. The emulator's colour memory must hold each new
colour where the old one was, and find must place that line where put wrote
it. So put wrote the words where the game really reads them, and find reads
a state the emulator wrote from that game.

Exits 77 (skipped) when blastem, Xvfb or xdotool is not installed.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Generous bounds for a loaded machine; reaching one is a failure, never a pass.
WINDOW_WAIT = 120
STATE_WAIT = 180

# (CRAM line, ROM address put writes to, the words stored there, colour index in
# those words, new word, what find must print about where the line lies).
# Neither new word is anywhere in the ROM's colour memory, nor is either old word
# in another line, so the found line tells which words blastem loaded.
EDITS = [
    (1, 0x372, "0EA6 0ACE 08AE 068C 046A 0248 0026 022E 000A 0C64 0842 0EEE 0000 0ECA 0EEC 0222", 8, "0A0A",
     "whole (16 words) at $372"),
    # Line 2's colour 0 is an immediate in the code: only colours 1-15 are stored.
    (2, 0x5A2, "0002 0004 0006 0008 002A 002C 004E 006E 008E 02AE 04CE 06EE 0AEE 0EEE 0888", 4, "0C0C",
     "15 of 16 colours in place at $5A0; 1 differs: 0"),
]


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def fail(message):
    sys.exit("blastem_roundtrip: " + message)


def tool(name):
    return shutil.which(name, path=os.environ.get("PATH", "") + os.pathsep + "/usr/games")


def run(args, **kwargs):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, **kwargs)
    out, err = done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        fail("%s exited %d\n%s%s" % (" ".join(args), done.returncode, out, err))
    return out + err


def put_edits(cli, rom, folder):
    for line, address, stored, index, new, _ in EDITS:
        words = stored.split()
        words[index] = new
        listing = os.path.join(folder, "line%d.s" % line)
        with open(listing, "w") as f:
            f.write("dc.w " + ",".join("$" + w for w in words) + "\n")
        print(run([cli, "put", rom, "$%X" % address, listing, "--fix-checksum"]), end="")
    print(run([cli, "checksum", rom]), end="")


def start_xvfb(folder):
    """A server on a display it picks itself (-displayfd), so parallel runs never clash."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(folder, "xvfb.log"), "wb")
    server = subprocess.Popen([tool("Xvfb"), "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
                               "tcp"], stdout=log, stderr=log, pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                break
            number += byte
    if not number.strip():
        fail("Xvfb gave no display; its log is in " + folder)
    return server, ":" + number.decode().strip()


def poll(what, bound, probe):
    """probe() until it returns something, at most bound seconds."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.25)
    fail("no %s within %d seconds" % (what, bound))


def state_cram(path, blastem_state):
    """The 64 CRAM words of a whole blastem state, or None while it is still being written."""
    try:
        data = open(path, "rb").read()
        sections = blastem_state.blastem_sections(data)
    except (OSError, SystemExit):
        return None
    for ident, offset, length in sections:
        if ident == blastem_state.BLASTEM_VDP_SECTION:
            start = offset + 6
            cram_at = start + 2 + data[start + 1] * 1024
            return [int.from_bytes(data[i : i + 2], "big") for i in range(cram_at, cram_at + 128, 2)]
    return None


def save_state(env, home, blastem_state, emulator):
    """Presses blastem's save-state key until a state shows the ROM has loaded all
    of CRAM (its last word, written last, is not 0), then returns its path."""

    def window():
        if emulator.poll() is not None:
            fail("blastem exited with status %d before its window showed" % emulator.returncode)
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "BlastEm"], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split()

    shown = poll("blastem window", WINDOW_WAIT, window)[0]
    pattern = os.path.join(home, ".local", "share", "blastem", "*", "quicksave.state")

    def loaded():
        for old in glob.glob(pattern):
            os.remove(old)
        if emulator.poll() is not None:
            fail("blastem exited with status %d before it saved a state" % emulator.returncode)
        subprocess.run(["xdotool", "key", "--window", shown, "grave"], env=env)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            for path in glob.glob(pattern):
                cram = state_cram(path, blastem_state)
                if cram and cram[-1] != 0:
                    return path
                if cram:
                    return None  # saved before the ROM finished loading CRAM: try again
            time.sleep(0.25)
        return None

    return poll("state with the ROM's colours loaded", STATE_WAIT, loaded)


def run_blastem(rom, folder, blastem_state):
    home = os.path.join(folder, "home")
    os.makedirs(home)
    server, display = start_xvfb(folder)
    emulator = None
    try:
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "XAUTHORITY"}
        env.update(DISPLAY=display, HOME=home, SDL_AUDIODRIVER="dummy")
        log = open(os.path.join(folder, "blastem.log"), "wb")
        emulator = subprocess.Popen([tool("blastem"), "-g", rom], env=env, stdout=log, stderr=log,
                                    stdin=subprocess.DEVNULL)
        return save_state(env, home, blastem_state, emulator)
    finally:
        for process in (emulator, server):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def check_find(cli, rom, state):
    out = run([cli, "find", rom, state])
    print(out, end="")
    lines = out.split("\n")
    for line, _, stored, index, new, where in EDITS:
        at = next((i for i, text in enumerate(lines) if text.startswith("line %d: " % line)), None)
        if at is None or at + 1 >= len(lines):
            fail("find printed no line %d" % line)
        found = lines[at][len("line %d: " % line) :].split(",")
        old = stored.split()[index]
        colour = index + 1 if line == 2 else index
        if found[colour] != "$" + new or "$" + old in found:
            fail("line %d's colour %d in blastem's state is %s, not the $%s put wrote (old $%s)"
                 % (line, colour, found[colour], new, old))
        if lines[at + 1].strip() != where:
            fail("find placed line %d as %r, not %r" % (line, lines[at + 1].strip(), where))
        print("ok: line %d colour %d is $%s in blastem's state; %s" % (line, colour, new, where))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cli, fixtures, tools_dir = sys.argv[1:4]
    for name in ("blastem", "Xvfb", "xdotool"):
        if not tool(name):
            skip("%s is not installed (tools/deps.sh test installs it)" % name)
    sys.path.insert(0, tools_dir)
    import fixture_states as blastem_state

    with tempfile.TemporaryDirectory() as folder:
        rom = os.path.join(folder, "hack.bin")
        shutil.copy(os.path.join(fixtures, "palettes.bin"), rom)
        put_edits(cli, rom, folder)
        try:
            state = run_blastem(rom, folder, blastem_state)
            check_find(cli, rom, state)
        except SystemExit:
            for name in ("blastem.log", "xvfb.log"):
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    print("--- %s\n%s" % (name, open(path, errors="replace").read()))
            raise


if __name__ == "__main__":
    main()
