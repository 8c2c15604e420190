"""Exact palette places from the assembler's own listing of a built ROM.

Both listing styles the corpus meets are read: the AS macro assembler's ("(1)  261/    1B54 : bytes
  source", with -L) and ASM68K's ("00002210  bytes  source"). Every line gives the address its
statement assembles at, so a palette file's binary include, or a palette-named label over inline
words, is placed exactly; the ROM's own bytes are compared with the file before it is believed.
A label over several palette files with no label of their own is a table, one entry a file.
"""
import os
import re

from corpus_join import PALETTE_NAME, PALETTE_PATH, colour_words, number, read_bytes, spare_bits

AS_LINE = re.compile(r"^\s*(?:\(\d+\))?\s*\d+/\s*([0-9A-F]+) : (.*)$")
ASM68K_LINE = re.compile(r"^([0-9A-F]{8}) (.*)$")
INCLUDE = re.compile(r"""(?:^|\s)b?include\s+"([^"]+)"(.*)$|(?:^|\s)incbin\s+['"]([^'"]+)['"](.*)$""", re.I)
LABEL = re.compile(r"(?:^|\s)([A-Za-z_][\w.]*):")
DATA = re.compile(r"(?:^|\s)dc\.[bw]\s", re.I)


def statements(path):
    """(address, source text) of every listed line, in order; lines without an address are skipped."""
    with open(path, encoding="latin-1") as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = AS_LINE.match(line)
            if match:
                yield int(match.group(1), 16), match.group(2)[20:]
                continue
            match = ASM68K_LINE.match(line)
            if match:
                yield int(match.group(1), 16), line[36:] if len(line) > 36 else ""


def slice_of(data, extra):
    """The part of an included file that a binclude's ",start,length" arguments name."""
    parts = [number(p) for p in extra.split(";")[0].split(",")[1:]]
    if parts and parts[0] is not None:
        end = parts[0] + parts[1] if len(parts) > 1 and parts[1] is not None else None
        return data[parts[0] : end]
    return data


def read_listing(path):
    """[{"address", "label", "include" (path or None), "extra", "data" (dc line)}] of a listing."""
    found, pending = [], []
    for address, source in statements(path):
        code = source.split(";", 1)[0]
        labels = LABEL.findall(code)
        include = INCLUDE.search(code)
        if labels and not include and not DATA.search(code) and not code.split(":", 1)[-1].strip():
            pending = [(address, name) for name in labels]  # a label on a line of its own
            continue
        label = labels[0] if labels else next((n for a, n in reversed(pending) if a == address), None)
        pending = []
        if include:
            found.append({"address": address, "label": label, "include": include.group(1) or include.group(3),
                          "extra": include.group(2) or include.group(4) or "", "data": False})
        elif label or DATA.search(code):
            found.append({"address": address, "label": label, "include": None, "extra": "",
                          "data": bool(DATA.search(code))})
    return found


def resolve(root, path):
    path = path.replace("\\", "/")
    candidate = os.path.normpath(os.path.join(root, path))
    return candidate if os.path.isfile(candidate) else None


def palettes_from_listing(root, listing, image):
    """(palettes, tables, doubts) from a listing of image assembled in root.

    Each palette is {"offset", "length" (words), "file", "label", "how", and "spare_bits" when some
    of a file's words use bits the video chip ignores}; inline words must be clean colours. A table is a label over
    several palette files back to back, {"offset", "length", "label", "entries", "entry_length",
    "how"}; doubts name the places where the ROM does not hold what the listing says."""
    entries = read_listing(listing)
    palettes, doubts = [], []
    for number_, entry in enumerate(entries):
        if entry["include"] and PALETTE_PATH.search(entry["include"]):
            found = resolve(root, entry["include"])
            if found is None:
                doubts.append("%s: not in the checkout" % entry["include"])
                continue
            data = slice_of(read_bytes(found), entry["extra"])
            at = entry["address"]
            spare = spare_bits(data)
            if spare is None:
                continue
            if image[at : at + len(data)] != data or at % 2:
                doubts.append("%s: the ROM does not hold it at $%X" % (entry["include"], at))
                continue
            palettes.append(dict({"offset": at, "length": len(data) // 2, "file": os.path.relpath(found, root),
                                  "label": entry["label"], "how": "listing"}, **({"spare_bits": spare} if spare else {})))
        elif entry["label"] and entry["data"] and PALETTE_NAME.search(entry["label"]):
            palette = inline_palette(entries, number_, image)
            if palette:
                palettes.append(palette)
    return palettes, tables_of(palettes), doubts


def inline_palette(entries, at, image):
    """A palette-named label over dc words, as far as the next label; None unless all are colours."""
    start = entries[at]["address"]
    end = next((e["address"] for e in entries[at + 1 :] if e["label"] or e["include"]), None)
    if end is None or start % 2 or end <= start or (end - start) % 2 or end - start > 512:
        return None
    data = bytes(image[start:end])
    if not colour_words(data) or len(data) < 4:
        return None
    return {"offset": start, "length": len(data) // 2, "file": "", "label": entries[at]["label"],
            "how": "listing, inline words up to the next label"}


def tables_of(palettes):
    """Runs of back-to-back palette files whose first alone has a label."""
    tables, run = [], []
    for palette in sorted(palettes, key=lambda p: p["offset"]) + [None]:
        joined = (palette is not None and run and palette["label"] is None
                  and palette["offset"] == run[-1]["offset"] + 2 * run[-1]["length"])
        if joined:
            run.append(palette)
            continue
        if len(run) > 1:
            lengths = {p["length"] for p in run}
            tables.append({"offset": run[0]["offset"], "length": sum(p["length"] for p in run),
                           "label": run[0]["label"], "entries": len(run),
                           "entry_length": lengths.pop() if len(lengths) == 1 else None,
                           "how": "one label over %d palette files" % len(run)})
        run = [palette] if palette is not None and palette["label"] else []
    return tables
