"""Colour-memory states made from a game's known palettes, as a running game changes them.

Joined images do not boot, so their "states" are built: four lines of colour memory from palettes
of the image, then what games do to live colour memory: colours cycled in place (water, lights),
a single colour changed, a line faded (levels halved, or one level down) and a line held twice.
"""
import json
import os
import random

LINE = 16
STATES = [
    ("plain", [None, None, None, None]),
    ("cycling", [None, "cycle", "one", None]),
    ("faded", ["halve", None, None, "down"]),
    ("repeated", [None, None, "copy", "cycle"]),
]


def varied(words):
    """A line of one or two colours (black, unused) sits everywhere: no address is right for it."""
    return len(set(words)) >= 4


def words_at(image, offset, count):
    return [image[offset + 2 * i] << 8 | image[offset + 2 * i + 1] for i in range(count)]


def candidate_lines(manifest, image):
    """(line start, 16 words, file) for every whole line of the known palettes of 8 or more words.

    A palette shorter than a line is the end of one: its colour 0 is not stored, so the
    line starts before it and its colour 0 is black.
    """
    lines = []
    for palette in manifest["palettes"]:
        offset, length = palette["offset"], palette["length"]
        if length < 8:
            continue
        if length < LINE:
            start = offset - 2 * (LINE - length)
            if start >= 0:
                lines.append((start, [0] * (LINE - length) + words_at(image, offset, length), palette["file"]))
            continue
        for k in range(length // LINE):
            lines.append((offset + 2 * LINE * k, words_at(image, offset + 2 * LINE * k, LINE), palette["file"]))
    return [line for line in lines if varied(line[1])]


def change(words, how, rng):
    words = list(words)
    if how == "cycle":  # four neighbours rotate, as water and lights do
        at = rng.randrange(1, LINE - 4)
        words[at : at + 4] = words[at + 1 : at + 4] + words[at : at + 1]
    elif how == "one":
        at = rng.randrange(1, LINE)
        words[at] = (words[at] + 0x0222) & 0x0EEE if words[at] != 0x0CCC else 0x0E0E
    elif how == "halve":
        words = [(w >> 1) & 0x0EEE for w in words]
    elif how == "down":
        words = [sum(max(((w >> s) & 0xE) - 2, 0) << s for s in (0, 4, 8)) for w in words]
    return words


def make(out, manifest, image):
    """Writes out/states/GAME-STATE.cram and out/states/GAME.json; nothing if no line fits."""
    lines = candidate_lines(manifest, image)
    if len(lines) < 4:
        return
    folder = os.path.join(out, "states")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(manifest["game"])
    record = []
    for state, changes in STATES:
        picked = rng.sample(lines, 4)
        cram, described = [], []
        for number, how in enumerate(changes):
            start, words, source = picked[number - 1] if how == "copy" else picked[number]
            words = change(words, how, rng) if how not in (None, "copy") else list(words)
            cram += words
            described.append({"line": number, "address": start, "file": source, "change": how or "none",
                              "words": ["%04X" % w for w in words]})
        name = "%s-%s.cram" % (manifest["game"], state)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"".join(w.to_bytes(2, "big") for w in cram))
        record.append({"state": name, "lines": described})
    with open(os.path.join(folder, manifest["game"] + ".json"), "w") as f:
        json.dump({"game": manifest["game"], "made": "from known palettes", "states": record}, f, indent=1)
