"""How the code of a built ROM points at its palettes, as a disassembler would see it.

Three kinds of reference are counted at every even position of the image:
  long  a 32-bit big-endian value equal to the palette's offset: a pointer table's entry, or the
        operand of lea label.l, move.l #label, pea label.l (their operand words are word aligned)
  d16   the target of a (d16,PC) source operand: the displacement word follows the opcode (after
        movem's register mask), and the target is the displacement word's own place plus d16
  d8    the base of a (d8,PC,Xn) source operand, the start of a table indexed by a register
Every even position is tried as an opcode, as a pass over the whole file must, so data that looks
like an instruction gives targets too: those are the false targets a scan would have to weigh.
"""
import json
import os

# (mask, value, name, extension words before the displacement) of 68000 instructions whose source
# operand is the effective address in bits 5-0. Sizes that make another instruction are excluded
# by the callers' checks below.
SOURCE_EA = [
    (0xF1C0, 0x41C0, "lea", 0),
    (0xFFC0, 0x4840, "pea", 0),
    (0xFF80, 0x4C80, "movem", 1),  # memory to registers: the register mask comes first
    (0xF000, 0x1000, "move.b", 0),
    (0xF000, 0x2000, "move.l", 0),
    (0xF000, 0x3000, "move.w", 0),
    (0xF000, 0xB000, "cmp", 0),
    (0xF000, 0xD000, "add", 0),
    (0xF000, 0x9000, "sub", 0),
    (0xF000, 0xC000, "and", 0),
    (0xF000, 0x8000, "or", 0),
    (0xFF00, 0x4A00, "tst", 0),
]
PC_D16, PC_D8 = 0x3A, 0x3B  # mode 7, registers 2 and 3


def word(image, at):
    return image[at] << 8 | image[at + 1]


def source_ea_instruction(op):
    """The name and leading extension words of op if its source operand is bits 5-0, else None."""
    for mask, value, name, before in SOURCE_EA:
        if op & mask != value:
            continue
        if name in ("cmp", "add", "sub", "and", "or"):
            # <ea>,Dn forms (direction bit clear) and the address-register forms (size 11) only
            if op & 0x0100 and op & 0x00C0 != 0x00C0:
                return None
            if name in ("and", "or") and op & 0x00C0 == 0x00C0:
                return None  # mulu/muls/divu/divs
        if name == "tst" and op & 0x00C0 == 0x00C0:
            return None  # tas
        return name, before
    return None


def pc_targets(image):
    """({target: count} of (d16,PC) operands, {base: count} of (d8,PC,Xn) operands) over every even position."""
    d16, d8 = {}, {}
    for at in range(0, len(image) - 3, 2):
        op = word(image, at)
        ea = op & 0x3F
        if ea not in (PC_D16, PC_D8):
            continue
        found = source_ea_instruction(op)
        if found is None:
            continue
        place = at + 2 + 2 * found[1]
        if place + 2 > len(image):
            continue
        if ea == PC_D16:
            displacement = word(image, place)
            target = place + (displacement - 0x10000 if displacement & 0x8000 else displacement)
            d16[target] = d16.get(target, 0) + 1
        else:
            extension = word(image, place)
            if extension & 0x0700:
                continue  # a full extension word is not a 68000 one
            low = extension & 0xFF
            target = place + (low - 0x100 if low & 0x80 else low)
            d8[target] = d8.get(target, 0) + 1
    return d16, d8


def long_values(image):
    """{value: count} of the 32-bit big-endian values at even positions that point inside the image."""
    found = {}
    size = len(image)
    for at in range(0, size - 3, 2):
        value = int.from_bytes(image[at : at + 4], "big")
        if value < size:
            found[value] = found.get(value, 0) + 1
    return found


def measure(image, manifest):
    """Per-palette reference kinds and the whole file's counts of targets."""
    longs, (d16, d8) = long_values(image), pc_targets(image)
    starts = {p["offset"] for p in manifest["palettes"]} | {t["offset"] for t in manifest.get("tables", [])}
    palettes = []
    for palette in manifest["palettes"]:
        places = [palette["offset"]] + palette.get("also", [])
        palettes.append({"offset": palette["offset"], "label": palette.get("label"), "file": palette.get("file"),
                         "long": any(longs.get(p, 0) for p in places), "d16": any(d16.get(p, 0) for p in places),
                         "d8": any(d8.get(p, 0) for p in places)})
    words = len(image) // 2
    return {"palettes": palettes,
            "words": words,
            "d16_targets": len(d16), "d16_false": sum(1 for t in d16 if t not in starts),
            "d8_targets": len(d8), "d8_false": sum(1 for t in d8 if t not in starts),
            "even_long_targets": sum(1 for t in longs if t % 2 == 0),
            "even_long_false": sum(1 for t in longs if t % 2 == 0 and t not in starts)}


HEADER = ["Game", "Palettes", "Long pointer", "(d16,PC)", "(d8,PC,Xn) base", "Any of these", "None",
          "(d16,PC) targets in file (not palettes, per 1000 words)", "Long values pointing at even places (per word)"]


def row(out, manifest):
    image = open(os.path.join(out, manifest["image"]), "rb").read()
    measured = measure(image, manifest)
    results = os.path.join(out, "results")
    os.makedirs(results, exist_ok=True)
    with open(os.path.join(results, manifest["game"] + "-refs.json"), "w") as f:
        json.dump(measured, f, indent=1)
    palettes = measured["palettes"]
    count = lambda test: sum(1 for p in palettes if test(p))
    share = lambda n: "%d (%d %%)" % (n, round(100 * n / len(palettes))) if palettes else "0"
    any_kind = count(lambda p: p["long"] or p["d16"] or p["d8"])
    return [manifest["game"], len(palettes), share(count(lambda p: p["long"])), share(count(lambda p: p["d16"])),
            share(count(lambda p: p["d8"])), share(any_kind), len(palettes) - any_kind,
            "%d (%d; %.2f)" % (measured["d16_targets"], measured["d16_false"],
                               1000.0 * measured["d16_false"] / measured["words"]),
            "%d (%.3f)" % (measured["even_long_targets"], measured["even_long_false"] / measured["words"])]
