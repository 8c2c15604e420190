"""Measures cromlet-cli's scan and find against a corpus manifest.

scan's JSON rows have an address and a length in words; when a row also has a "kind" and a
"palettes" list (starts, or objects with an address), every listed start counts as a palette
the row reports, and a row with several is a table. Older rows are one palette each.
"""
import json
import os
import re
import statistics
import subprocess

from corpus_join import read_bytes, read_json

TABLE_HEADER = ["Game", "Image", "Known palettes", "Exact first word", "Inside a row", "Median rank",
                "Worst rank", "Top 10 real", "Top 20 real", "Rows", "Tables above byte tables"]
FIND_HEADER = ["Game", "States from", "States", "Lines", "Mostly in place", "Right address first", "Faded lines named"]
ADDRESS_KEYS = ("address", "start", "offset")
FADES = ("halve", "down")


def cli(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode not in (0, 1):
        raise ValueError("%s exited %d: %s" % (" ".join(command), result.returncode, result.stderr.strip()))
    return result.stdout


def start_of(entry):
    if isinstance(entry, dict):
        for key in ADDRESS_KEYS:
            if key in entry:
                return int(entry[key])
        raise ValueError("a palette entry without an address: %r" % entry)
    return int(entry)


def scan_rows(image, command):
    """[(address, end, starts, kind)] in the order scan ranks them."""
    data = json.loads(cli([command, "scan", "--format", "json", image]))
    if isinstance(data, dict):
        data = next((v for v in data.values() if isinstance(v, list)), [])
    rows = []
    for row in data:
        address = int(row["address"])
        starts = [start_of(e) for e in row["palettes"]] if row.get("palettes") else [address]
        rows.append((address, address + 2 * int(row["length"]), starts, row.get("kind")))
    return rows


def spans(manifest):
    """(start, end) of every place a known palette or table is held."""
    found = []
    for palette in manifest["palettes"]:
        for offset in [palette["offset"]] + palette.get("also", []):
            found.append((offset, offset + 2 * palette["length"]))
    for table in manifest.get("tables", []):
        found.append((table["offset"], table["offset"] + 2 * table["length"]))
    return found


def starts_inside(address, held):
    """A row is real when it starts at a known palette or table, or inside one: a row that only
    runs into one from before (a ramp of counters ending in a palette) is not."""
    return any(s <= address < e for s, e in held)


def is_byte_table(image, address, end):
    """Words whose two bytes are both small even numbers ($0606,$0604,...): counters, not colours."""
    return all(b <= 0x0E and b % 2 == 0 for b in image[address:end])


def table_judgement(rows, real, image):
    shaped = any(kind is not None or len(starts) > 1 for _, _, starts, kind in rows)
    tables = [rank for rank, (_, _, starts, kind) in enumerate(rows, 1)
              if (shaped and (len(starts) > 1 or "table" in str(kind or ""))) or (not shaped and real[rank - 1] > 1)]
    byte_tables = [rank for rank, (address, end, _, _) in enumerate(rows, 1)
                   if not real[rank - 1] and is_byte_table(image, address, end)]
    if not tables or not byte_tables:
        return "n/a (%d tables, %d byte tables)" % (len(tables), len(byte_tables))
    verdict = "yes" if max(tables) < min(byte_tables) else "no"
    return "%s (last table %d, first byte table %d)" % (verdict, max(tables), min(byte_tables))


def table_row(out, manifest, command):
    image_path = os.path.join(out, manifest["image"])
    image = read_bytes(image_path)
    rows = scan_rows(image_path, command)
    held = spans(manifest)
    real = [sum(1 for s, e in held if s < end and address < e) for address, end, _, _ in rows]
    first_rank = {}
    for rank, (_, _, starts, _) in enumerate(rows, 1):
        for start in starts:
            first_rank.setdefault(start, rank)
    ranks, inside, detail = [], 0, []
    for palette in manifest["palettes"]:
        offsets = [palette["offset"]] + palette.get("also", [])
        rank = min((first_rank[o] for o in offsets if o in first_rank), default=None)
        within = any(a <= o and o + 2 * palette["length"] <= e for o in offsets for a, e, _, _ in rows)
        inside += within
        if rank is not None:
            ranks.append(rank)
        detail.append(dict(palette, rank=rank, inside_a_row=within))
    results = os.path.join(out, "results")
    os.makedirs(results, exist_ok=True)
    with open(os.path.join(results, manifest["game"] + "-scan.json"), "w") as f:
        json.dump({"rows": len(rows), "palettes": detail}, f, indent=1)
    known = len(manifest["palettes"])
    return [manifest["game"], manifest["method"], known, percent(len(ranks), known), percent(inside, known),
            statistics.median(ranks) if ranks else "-", max(ranks) if ranks else "-",
            "%d/10" % sum(1 for a, _, _, _ in rows[:10] if starts_inside(a, held)),
            "%d/20" % sum(1 for a, _, _, _ in rows[:20] if starts_inside(a, held)), len(rows),
            table_judgement(rows, real, image)]


def percent(part, whole):
    return "%d (%d %%)" % (part, round(100 * part / whole)) if whole else "0"


LINE_HEAD = re.compile(r"^line (\d+):")
SHOW_ADDRESS = re.compile(r"\bshow\b.*?\s(0x[0-9A-Fa-f]+)\b")
AT_ADDRESS = re.compile(r"\bat \$([0-9A-Fa-f]+)")


def first_addresses(output):
    """{line number: the first address find names for it}; show commands name a line's start."""
    blocks, current = {}, None
    for text in output.splitlines():
        head = LINE_HEAD.match(text.strip())
        if head:
            current = int(head.group(1))
            blocks[current] = []
        elif current is not None:
            blocks[current].append(text)
    first = {}
    for number, texts in blocks.items():
        for pattern, base in ((SHOW_ADDRESS, 0), (AT_ADDRESS, 16)):
            for text in texts:
                match = pattern.search(text)
                if match:
                    first[number] = int(match.group(1), base)
                    break
            if number in first:
                break
    return first


def in_place(image, line, address=None):
    """How many of the line's colours the image holds at address (the line's own place by default)."""
    address = line["address"] if address is None else address
    stored = image[address : address + 32] if address >= 0 else b""
    words = bytes.fromhex("".join(line["words"]))
    return sum(1 for i in range(0, 32, 2) if stored[i : i + 2] == words[i : i + 2])


def named_right(image, line, named):
    """The line's own place, or one holding at least as many of its colours (the game may have
    read either, find cannot tell them apart); for a faded line, a place holding the same words."""
    if named is None or named < 0:
        return False
    if named == line["address"]:
        return True
    if line["change"] in FADES:
        return image[named : named + 32] == image[line["address"] : line["address"] + 32]
    return in_place(image, line, named) >= in_place(image, line)


def find_rows(out, manifest, command):
    """One row for the states made from known palettes, one for the emulator's if there are any;
    each state's lines, what find named and whether it was right go to results/GAME-find.json."""
    rows, detail = [], []
    for suffix, kind in (("", "made"), ("-live", "emulator")):
        record_path = os.path.join(out, "states", manifest["game"] + suffix + ".json")
        if os.path.isfile(record_path):
            rows.append(find_row(out, manifest, command, read_json(record_path), kind, detail))
    results = os.path.join(out, "results")
    os.makedirs(results, exist_ok=True)
    with open(os.path.join(results, manifest["game"] + "-find.json"), "w") as f:
        json.dump(detail, f, indent=1)
    return rows or [[manifest["game"], "-", 0, 0, "-", "-", "-"]]


def find_row(out, manifest, command, record, kind, detail):
    image_path = os.path.join(out, manifest["image"])
    image = read_bytes(image_path)
    lines = mostly = right = faded = faded_named = 0
    for state in record["states"]:
        named = first_addresses(cli([command, "find", image_path, os.path.join(out, "states", state["state"])]))
        lines += 4
        for line in state["lines"]:
            good = named_right(image, line, named.get(line["line"]))
            judged = line["change"] in FADES or in_place(image, line) >= 9
            detail.append({"state": state["state"], "line": line["line"], "change": line["change"],
                           "address": line["address"], "named": named.get(line["line"]),
                           "right": good if judged else None})
            if line["change"] in FADES:
                faded += 1
                faded_named += good
            elif judged:
                mostly += 1
                right += good
    return [manifest["game"], kind, len(record["states"]), lines, mostly, percent(right, mostly),
            "%d of %d" % (faded_named, faded)]
