#!/usr/bin/env python3
"""Start-up to the first shown window in the X server of $DISPLAY (./bench
runs it under xvfb-run), for Cromlet and a minimal Qt window measured the
same way: from spawning the program to its window being mapped. Prints JSON
with the medians in milliseconds."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def time_to_window(binary, title, env):
    start = time.monotonic()
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.strip()
            if found:
                return (time.monotonic() - start) * 1e3
            if proc.poll() is not None:
                err = proc.stderr.read().decode(errors="replace")[-2000:]
                raise RuntimeError(f"{binary} ended ({proc.returncode}) before showing its window: {err}")
            if time.monotonic() - start > 60:
                raise RuntimeError(f"{binary} showed no window")
    finally:
        proc.kill()
        proc.wait()


def main(cromlet, minimal, runs=7):
    # Run under xvfb-run, which gives this script a server of its own.
    runtime = tempfile.mkdtemp(prefix="cromlet-xdg-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
    times = {"cromlet": [], "minimal": []}
    for _ in range(runs):  # interleaved, so both see the same machine
        times["cromlet"].append(time_to_window(cromlet, "^Cromlet 2.2$", env))
        times["minimal"].append(time_to_window(minimal, "^Minimal Qt window$", env))
    print(json.dumps({"cromlet_ms": statistics.median(times["cromlet"]),
                      "minimal_ms": statistics.median(times["minimal"])}))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
