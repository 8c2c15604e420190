#!/usr/bin/env python3
"""Finish the fixture ROM and describe it.

Usage: fixture_rom.py ROM.bin SYMBOLS.txt OUTDIR

ROM.bin is the flat image from objcopy, SYMBOLS.txt the output of `nm` on the
linked program. Writes into OUTDIR: the ROM with its header checksum filled in
(palettes.bin) and the same with each word's bytes swapped (palettes-le.bin),
the manifest (palettes.json) and the colour memory the ROM loads, as raw
dumps in both byte orders (palettes.cram, palettes-le.cram) and in the two
9-bit layouts emulators keep it in, low byte first as they hold it on a PC
(palettes-bgr9.cram: BBBGGGRRR, palettes-rgb9.cram: RRRGGGBBB).

The manifest is computed from the bytes, not typed in: every palette's
address and words, the 64 CRAM words, where each CRAM line lies in the ROM,
every run of colour words a scanner must report, and what each part of the
ROM holds (so a scanner's precision can be measured).
"""
import json
import os
import re
import sys

CHECKSUM_AT = 0x18E
SPARE_BITS = 0xF111  # a colour word is 0000BBB0GGG0RRR0
SCAN_MIN = 16
PARTIAL_MIN = 8

# The palettes, by label: length in words and what they are.
PALETTES = [
    ("PalSkin", 16, "character: sky backdrop, skin, hair, shirt, jeans; CRAM line 1"),
    ("PalRamp", 16, "ramp from black through blue to white; CRAM line 0"),
    ("FireColours", 15, "fire colours 1-15 only; colour 0 (0x0222) is an immediate in the code; CRAM line 2"),
    ("LevelPalettes", 64, "four lines loaded together: forest, the ramp again, water, stone (CRAM line 3)"),
    ("SunsetColours", 16, "sunset packed after a one-byte count: at an odd address, found only when odd addresses count"),
]

# What each part of the ROM holds, in address order; a part runs to the next.
REGIONS = [
    ("Vectors", "pointers", "68000 vector table"),
    ("Header", "text", "cartridge header"),
    ("Reset", "code", "start-up, TMSS, VDP set-up, CRAM load, swatches"),
    ("VdpRegisters", "data", "VDP register values"),
    ("TitleText", "text", "ASCII text"),
    ("PalSkin", "palette", "skin and sky"),
    ("FontTiles", "tiles", "4bpp font, colours 1 and 3"),
    ("FenceTiles", "tiles", "4bpp fence tiles whose every word passes as a colour word"),
    ("GrassTiles", "tiles", "4bpp grass tiles, colours 5, 9, 10"),
    ("ZeroPadding", "padding", "0x00 bytes"),
    ("VersionText", "text", "ASCII text"),
    ("PalRamp", "palette", "ramp"),
    ("DarkenColour", "code", "fade subroutine"),
    ("FireColourCount", "data", "dbra count (14) stored before the fire colours"),
    ("FireColours", "palette", "fire colours 1-15"),
    ("FFPadding", "padding", "0xFF bytes"),
    ("DataPointers", "pointers", "table of 32-bit pointers to the data"),
    ("LevelText", "text", "ASCII text"),
    ("LevelPalettes", "palette", "64-word block of four lines"),
    ("EndText", "text", "ASCII text"),
    ("PackedSunset", "data", "one-byte colour count (16)"),
    ("SunsetColours", "palette", "sunset, 16 words at an odd address"),
    ("EndPadding", "padding", "0xFF bytes to the end of the ROM"),
]


def read_symbols(path):
    symbols = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                symbols[parts[2]] = int(parts[0], 16)
    return symbols


def words_at(rom, address, count):
    return [int.from_bytes(rom[address + 2 * i : address + 2 * i + 2], "big") for i in range(count)]


def hexw(word):
    return "0x%04X" % word


def hexa(address):
    return "0x%06X" % address


def is_colour(word):
    return word & SPARE_BITS == 0


def colour_runs(rom, first, minimum):
    """Maximal runs of colour words starting at byte `first` (0 or 1), two bytes apart;
    a run of one repeated word is not a palette."""
    words = words_at(rom, first, (len(rom) - first) // 2)
    runs, i = [], 0
    while i < len(words):
        if not is_colour(words[i]):
            i += 1
            continue
        j = i
        while j < len(words) and is_colour(words[j]):
            j += 1
        if j - i >= minimum and len(set(words[i:j])) > 1:
            runs.append((first + 2 * i, j - i, len(set(words[i:j]))))
        i = j
    return runs


def region_spans(symbols, rom_size):
    starts = [(symbols[label], label, kind, what) for label, kind, what in REGIONS]
    spans = []
    for n, (start, label, kind, what) in enumerate(starts):
        end = starts[n + 1][0] if n + 1 < len(starts) else rom_size
        spans.append({"label": label, "kind": kind, "what": what, "address": start, "address_hex": hexa(start),
                      "length_bytes": end - start})
    return spans


def describe_runs(runs, spans):
    out = []
    for address, length, distinct in runs:
        end = address + 2 * length
        inside = [s for s in spans if s["address"] < end and address < s["address"] + s["length_bytes"]]
        is_palette = any(s["kind"] == "palette" for s in inside)
        out.append({"address": address, "address_hex": hexa(address), "length": length, "distinct": distinct,
                    "palette": is_palette, "covers": [s["label"] for s in inside]})
    return out


def word_or_none(rom, address):
    return int.from_bytes(rom[address : address + 2], "big") if 0 <= address <= len(rom) - 2 else None


def line_matches(rom, line):
    """Every even address holding the whole line, and where none does, every run of at
    least PARTIAL_MIN consecutive words matching the line at the same alignment."""
    needle = b"".join(w.to_bytes(2, "big") for w in line)
    exact = [a for a in range(0, len(rom) - len(needle) + 1, 2) if rom[a : a + len(needle)] == needle]
    partial = []
    for start in [] if exact else range(-2 * (len(line) - 1), len(rom), 2):
        same = [word_or_none(rom, start + 2 * k) == line[k] for k in range(len(line))] + [False]
        k = 0
        while k < len(line):
            first = k
            while same[k]:
                k += 1
            if k - first >= PARTIAL_MIN:
                partial.append({"line_address": start, "line_address_hex": hexa(start), "first_colour": first,
                                "words": k - first, "address": start + 2 * first,
                                "address_hex": hexa(start + 2 * first)})
            k += 1
    return exact, partial


def expected_cram(rom, symbols):
    return [
        words_at(rom, symbols["PalRamp"], 16),
        words_at(rom, symbols["PalSkin"], 16),
        [symbols["FIRE_COLOUR0"]] + words_at(rom, symbols["FireColours"], 15),
        words_at(rom, symbols["LevelPalettes"] + 96, 16),
    ]


def finish(rom):
    total = sum(words_at(rom, 0x200, (len(rom) - 0x200) // 2)) & 0xFFFF
    rom[CHECKSUM_AT : CHECKSUM_AT + 2] = total.to_bytes(2, "big")
    return total


def manifest(rom, symbols, checksum):
    spans = region_spans(symbols, len(rom))
    palettes = []
    for label, length, what in PALETTES:
        address = symbols[label]
        palettes.append({"label": label, "address": address, "address_hex": hexa(address), "length": length,
                         "what": what, "words": [hexw(w) for w in words_at(rom, address, length)]})
    lines = []
    for n, line in enumerate(expected_cram(rom, symbols)):
        exact, partial = line_matches(rom, line)
        lines.append({"line": n, "words": [hexw(w) for w in line], "exact": exact,
                      "exact_hex": [hexa(a) for a in exact], "partial": partial})
    return {
        "rom": "palettes.bin",
        "size": len(rom),
        "checksum": hexw(checksum),
        "palettes": palettes,
        "cram": {"words": [w for line in lines for w in line["words"]], "lines": lines},
        "scan": {"min": SCAN_MIN, "even": describe_runs(colour_runs(rom, 0, SCAN_MIN), spans),
                 "odd": describe_runs(colour_runs(rom, 1, SCAN_MIN), spans)},
        "regions": spans,
    }


def compact_json(data):
    """Indented JSON with each list of plain values on one line, so words read as a row."""
    text = json.dumps(data, indent=1)
    return re.sub(r"\[\s*((?:\"[^\"]*\"|\d+)(?:,\s*(?:\"[^\"]*\"|\d+))*)\s*\]",
                  lambda m: "[" + re.sub(r",\s*", ", ", m.group(1)) + "]", text)


def packed9(words, order):
    """The words in a 9-bit layout, three bits a channel: order names the channels from bit 8 down."""
    out = b""
    for text in words:
        word = int(text, 16)
        level = {"r": (word >> 1) & 7, "g": (word >> 5) & 7, "b": (word >> 9) & 7}
        out += (level[order[0]] << 6 | level[order[1]] << 3 | level[order[2]]).to_bytes(2, "little")
    return out


def swap_bytes(data):
    return bytes(b for i in range(0, len(data), 2) for b in (data[i + 1], data[i]))


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    rom_path, symbols_path, outdir = argv[1:]
    rom = bytearray(open(rom_path, "rb").read())
    symbols = read_symbols(symbols_path)
    checksum = finish(rom)
    data = manifest(bytes(rom), symbols, checksum)
    cram = b"".join(int(w, 16).to_bytes(2, "big") for w in data["cram"]["words"])
    outputs = {
        "palettes.bin": bytes(rom),
        "palettes-le.bin": swap_bytes(rom),
        "palettes.json": (compact_json(data) + "\n").encode(),
        "palettes.cram": cram,
        "palettes-le.cram": swap_bytes(cram),
        "palettes-bgr9.cram": packed9(data["cram"]["words"], "bgr"),
        "palettes-rgb9.cram": packed9(data["cram"]["words"], "rgb"),
    }
    for name, content in outputs.items():
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main(sys.argv)
