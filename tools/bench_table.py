#!/usr/bin/env python3
"""Prints the benchmark table: each measure against its baseline from the same run."""
import json
import sys


def load(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    out = {}
    for r in runs:
        # Medians where there were repetitions, the single run otherwise.
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        name = r.get("run_name", r["name"])
        # Drop the settings Google Benchmark appends: /iterations:N, /manual_time ...
        parts = [p for p in name.split("/")
                 if not p.startswith("iterations:") and p not in ("manual_time", "real_time")]
        out["/".join(parts)] = r
    return out


def ns(r):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r.get("time_unit", "ns")]
    return r["real_time"] * scale


def main(core_json, data_json, ui_json, startup_json, xvfb_json, cli_json=None):
    core, data, ui, xvfb = load(core_json), load(data_json), load(ui_json), load(xvfb_json)
    with open(startup_json) as f:
        startup = json.load(f)
    rows = []

    def ratio(label, target, baseline, goal):
        value = ns(target) / ns(baseline)
        rows.append((label, f"{value:.2f} x", f"<= {goal} x", "ok" if value <= goal else "MISSED"))

    def counter(label, r, key, goal=None, unit="x", fmt="{:.2f}"):
        value = r[key]
        verdict = "" if goal is None else ("ok" if value <= goal else "MISSED")
        rows.append((label, fmt.format(value) + f" {unit}", "" if goal is None else f"<= {goal} {unit}", verdict))

    def report(label, text):
        rows.append((label, text, "report", ""))

    ratio("SwapBytes 256 MiB / memcpy", core["BM_Swap256MiB"], core["BM_Memcpy256MiB_Baseline"], 1.5)
    ratio("ClearCanvas 953x657 / memset", core["BM_ClearCanvas953x657"], core["BM_Memset953x657_Baseline"], 2)
    ratio("FillRect 512x512 / memset", core["BM_FillRect512x512"], core["BM_Memset512x512_Baseline"], 2)
    counter("Load 256 MiB / plain read", data["BM_LoadWholeFile"], "ratio", 1.2)
    counter("Save 256 MiB over the file / rewrite in place", data["BM_SaveWholeFile/new_target:0"], "ratio", 1.5)
    counter("Save 256 MiB new file / write + flush", data["BM_SaveWholeFile/new_target:1"], "ratio", 1.5)
    counter("Save 256 MiB in place, 3 words edited / rewrite in place", data["BM_SaveInPlace"], "ratio", 1.5)
    counter("Peak memory loading 256 MiB, over file size", data["BM_LoadPeakMemory"], "over_file_MiB", 64, "MiB", "{:.1f}")
    ratio("DrawBrowser valid grid / memset 512x512", ui["BM_DrawBrowserValid"], ui["BM_Memset512x512_Baseline"], 3)
    ratio("DrawBrowser striped grid / memset 512x512", ui["BM_DrawBrowserStriped"], ui["BM_Memset512x512_Baseline"], 3)
    counter("Scroll 64 MiB page by page (offscreen)", ui["BM_ScrollPage64MiB"], "redraws_per_s", None, "redraws/s", "{:.0f}")
    counter("Scroll 64 MiB page by page (Xvfb)", xvfb["BM_ScrollPage64MiB"], "redraws_per_s", None, "redraws/s", "{:.0f}")
    report("Browser click to repainted panel, Auto 64 (Xvfb)", f"{ns(xvfb['BM_BrowserClickAuto64']) / 1e3:.0f} us")
    panel, text = ns(ui["BM_DrawPalette64"]), ns(ui["BM_TextControls64"])
    report("DrawPalette of 64 colours (offscreen)", f"{panel / 1e3:.0f} us, text controls {100 * text / panel:.0f} %")
    report("Browser click to repainted panel, Auto 64", f"{ns(ui['BM_BrowserClickAuto64']) / 1e3:.0f} us")
    report("Preview tick, 64 colours width 6", f"{ns(ui['BM_AnimationTick64Width6']) / 1e3:.1f} us")
    counter("Preview at delay 1 (16 ms)", ui["BM_AnimationTicksPerSecondAtDelay1"], "ticks_per_s", None, "ticks/s", "{:.1f}")
    report("Start-up to first frame (Xvfb), median",
           f"{startup['cromlet_ms']:.0f} ms vs minimal Qt window {startup['minimal_ms']:.0f} ms "
           f"({startup['cromlet_ms'] / startup['minimal_ms']:.2f} x)")

    if "BM_Scan256MiB" in core:
        ratio("cromlet-cli scan 256 MiB in memory / memchr", core["BM_Scan256MiB"], core["BM_Memchr256MiB_Baseline"], 2)
        if "BM_Scan256MiBOneThread" in core:
            report("the same scan on one thread, fed 1 MiB at a time / memchr",
                   f"{ns(core['BM_Scan256MiBOneThread']) / ns(core['BM_Memchr256MiB_Baseline']):.2f} x")
        ratio("cromlet-cli find 4 dump lines in 256 MiB / memmem 32 bytes", core["BM_FindFourLines256MiB"],
              core["BM_Memmem32Bytes256MiB_Baseline"], 2)
    if "BM_FindOrdinary1MiBZeros_Baseline" in core:
        small, large = core["BM_FindOrdinary1MiBZeros_Baseline"], core["BM_FindOrdinary64MiBZeros_Baseline"]
        ratio("find 4096 lines of 15 x $0000 + $0EEE (refused) / 4 ordinary lines, 1 MiB of zeros",
              core["BM_FindIdentical4096Lines1MiBZeros"], small, 2)
        ratio("find 256 such lines / 4 ordinary lines, 1 MiB of zeros", core["BM_FindIdentical256Lines1MiBZeros"], small, 2)
        ratio("find 4 lines of mostly $0000 / 4 ordinary lines, 64 MiB of zeros",
              core["BM_FindMostlyZero4Lines64MiBZeros"], large, 2)
        report("find 256 distinct lines of mostly $0000 / 4 ordinary lines, 1 MiB of zeros",
               f"{ns(core['BM_FindDistinct256Lines1MiBZeros']) / ns(small):.2f} x")
    if cli_json:
        with open(cli_json) as f:
            cli = json.load(f)
        counter("cromlet-cli scan 1 GiB in the page cache / cat", cli, "ratio", 1.5)
        counter("Peak memory of cromlet-cli scan 1 GiB, over empty start", cli, "over_empty_mib", 64, "MiB", "{:.1f}")
        if "put_ratio" in cli:
            counter("cromlet-cli put --fix-checksum, 4 MiB ROM / cp", cli, "put_ratio", 1.5)
            counter("cromlet-cli checksum --fix, 4 MiB ROM / cp", cli, "checksum_fix_ratio", 1.5)
            counter("cromlet-cli patch .bps of two 4 MiB ROMs / cmp -l", cli, "patch_bps_ratio", 2)
            counter("cromlet-cli patch .ips of two 4 MiB ROMs / cmp -l", cli, "patch_ips_ratio", 2)

    width = max(len(r[0]) for r in rows)
    print(f"| {'measure'.ljust(width)} | result | goal | |")
    print(f"|{'-' * (width + 2)}|---|---|---|")
    for label, value, goal, verdict in rows:
        print(f"| {label.ljust(width)} | {value} | {goal} | {verdict} |")


if __name__ == "__main__":
    main(*sys.argv[1:7])
