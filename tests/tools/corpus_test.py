#!/usr/bin/env python3
"""tools/corpus.py on a small made-up disassembly, so the corpus script cannot rot.

Usage: corpus_test.py CROMLET_CLI
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import corpus  # noqa: E402
import corpus_capture  # noqa: E402
import corpus_join  # noqa: E402
import corpus_labels  # noqa: E402
import corpus_measure  # noqa: E402
import corpus_refs  # noqa: E402
from corpus_join import read_bytes, read_json  # noqa: E402

CLI = None
RTS = "4e75"


def words(*values):
    return b"".join(v.to_bytes(2, "big") for v in values)


# Four lines of colour ramps, one line of 13 and bytes that are not colours.
RAMPS = words(*[line * 0x200 | (level // 8) * 0x800 | (level % 8) * 0x22 for line in range(4) for level in range(16)])
SHORT = words(*[0x0002 * (i % 8) | 0x0200 for i in range(13)])
PACKED = bytes(range(1, 33))


def write(root, files):
    for path, data in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())


class JoinTest(unittest.TestCase):
    # (what, source of main.asm, extra files, image expected in hex, palettes as (offset, length))
    CASES = [
        ("code becomes one rts before data", "\tmove.w d0,d1\n\taddq.w #1,d0\n\tbinclude \"palette/a.bin\"\n",
         {"palette/a.bin": words(0x0E00, 0x00E0)}, RTS + "0e0000e0", [(2, 2)]),
        ("dc lines of numbers are data, labels are not", "\tdc.w $0222,0x444,%110\n\tdc.w Label-Table\n\tdc.b 1\n",
         {}, "022204440006" + RTS + "0100", []),
        ("a label with its colon, a quoted path with an apostrophe",
         "Pal_A:\tincbin \"palette/Sonic's.bin\"\n", {"palette/Sonic's.bin": words(0x0EEE)}, "0eee", [(0, 1)]),
        ("backslashes in paths, label in column 0 without a colon",
         "Pals    incbin  \"art\\palettes\\b.pal\"\n", {"art/palettes/b.pal": words(0x0002, 0x0004)}, "00020004",
         [(0, 2)]),
        ("an offset and a length pick part of a file", "\tbinclude \"palette/c.bin\",2,4\n",
         {"palette/c.bin": words(0x0111, 0x0222, 0x0444, 0x0666)}, "02220444", [(0, 2)]),
        ("a macro's body is not joined", "load macro\n\tincbin \\1\n\tendm\n\tincbin \"palette/d.bin\"\n",
         {"palette/d.bin": words(0x0008)}, "0008", [(0, 1)]),
        ("an odd file is padded, a palette file of non-colours is left out",
         "\tincbin \"art/odd.bin\"\n\tincbin \"palette/packed.bin\"\n",
         {"art/odd.bin": b"\x01", "palette/packed.bin": PACKED}, "0100" + PACKED.hex(), []),
        ("a palette-named label over colour words is a palette, its padding included",
         "palette_b:\n\tdc.w\t0x0C66,0x0004\n\tdc.w\t0x0000,0x0000\nOther:\n\tdc.w\t5\n", {},
         "0c660004000000000005", [(0, 4)]),
        ("words that are not all colours, or code, under a palette name are no palette",
         "Pal_Bad:\n\tdc.w $0123,$0EEE\nPalCycle_GHZ:\n\tmove.w d0,d1\n\tdc.w $0EEE,$0EEE\n", {},
         "01230eee" + RTS + "0eee0eee", []),
        ("an inline palette ends where words that are not numbers start",
         "SegaPal:\tdc.w $0EEE,$0E00\n\tdc.w Label-Table\n", {}, "0eee0e00" + RTS, [(0, 2)]),
        ("includes are followed from the top folder", "\tinclude \"sub/more.asm\"\n\trts\n",
         {"sub/more.asm": "\tincbin \"palette/e.bin\"\n", "palette/e.bin": words(0x0C00)}, "0c00" + RTS, [(0, 1)]),
    ]

    def test_joins(self):
        for what, source, files, image, palettes in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, dict(files, **{"main.asm": source}))
                joined = corpus_join.join(root, "main.asm")
                self.assertEqual(bytes(joined.image).hex(), image)
                self.assertEqual([(p["offset"], p["length"]) for p in joined.palettes], palettes)

    def test_macro_includes_and_dos_paths(self):
        # The top file sits in a folder the assembler runs in; paths are DOS-style, in another case.
        macros = "INCLUDE_ASSET: macro label,path\n\tincbin '\\path'\n\tendm\n"
        with tempfile.TemporaryDirectory() as root:
            write(root, {"GAME/MAIN.ASM": macros + "\tinclude 'assets\\pals.asm'\n"
                                             "\tINCLUDE_ASSET Pal_Title, palette\\title.bin\n",
                         "GAME/ASSETS/PALS.ASM": "palette_sky:\n\tdc.w\t0x0C66,0x0E00\n",
                         "GAME/PALETTE/TITLE.BIN": words(0x0EEE, 0x0000)})
            joined = corpus_join.join(root, "GAME/MAIN.ASM")
            self.assertEqual((bytes(joined.image).hex(), joined.missing), ("0c660e000eee0000", []))
            self.assertEqual([(p["offset"], p["length"], p["file"], p["label"]) for p in joined.palettes],
                             [(0, 2, "GAME/ASSETS/PALS.ASM", "palette_sky"), (4, 2, "GAME/PALETTE/TITLE.BIN", None)])

    def test_palette_files_with_bits_the_chip_ignores(self):
        # 4-bit levels ($0ACF) are kept and counted; a word above 12 bits makes the file no palette.
        with tempfile.TemporaryDirectory() as root:
            write(root, {"main.asm": "\tincbin \"palette/kid.bin\"\n\tincbin \"palette/map.bin\"\n",
                         "palette/kid.bin": words(0x0ACF, 0x0222, 0x0FCA), "palette/map.bin": words(0x2001, 0x0002)})
            joined = corpus_join.join(root, "main.asm")
            self.assertEqual([(p["file"], p.get("spare_bits")) for p in joined.palettes], [("palette/kid.bin", 2)])
            self.assertEqual(joined.skipped, ["palette/map.bin"])

    def test_missing_files_are_listed_not_fatal(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {"main.asm": "\tinclude \"gone.asm\"\n\tincbin \"palette/gone.bin\"\n"})
            joined = corpus_join.join(root, "main.asm")
            self.assertEqual(joined.missing, ["gone.asm", "palette/gone.bin"])


def as_line(number, address, source, code=""):
    """A line of the AS assembler's listing: line number, address, code bytes in 20 columns, source."""
    return "%6d/%8X : %-20s%s\n" % (number, address, code, source)


def asm68k_line(address, source, code=""):
    return "%08X %-27s%s\n" % (address, code, source)


# An image with code, a labelled palette file, a table of two unlabelled files, inline colours,
# inline bytes that are not colours, and a palette file the ROM does not hold where listed.
LISTED_IMAGE = bytes.fromhex("41fa0004" "4e75") + words(0x0EEE, 0x0000) + words(0x0E00, 0x00E0) \
    + words(0x000E, 0x0222) + words(0x0444, 0x0666) + bytes([1, 2, 3, 4])
LISTED_FILES = {"palette/a.bin": words(0x0EEE, 0x0000), "palette/b.bin": words(0x0E00, 0x00E0),
                "palette/c.bin": words(0x000E, 0x0222), "palette/moved.bin": words(0x0CCC)}
AS_LISTING = "".join([
    as_line(1, 0, "Start:"), as_line(2, 0, "\t\tlea\tPal_A(pc),a0", "41FA 0004"), as_line(3, 4, "\t\trts", "4E75"),
    as_line(4, 6, 'Pal_A:\tbinclude\t"palette/a.bin"'), as_line(5, 0xA, "Pal_Tab:"),
    as_line(6, 0xA, '\tbinclude\t"palette/b.bin"'), as_line(7, 0xE, '\tbinclude\t"palette/c.bin"\t; cycle'),
    as_line(8, 0x12, "Pal_Inline:\tdc.w\t$444,$666", "0444 0666"), as_line(9, 0x16, "Bytes:\tdc.b\t1,2,3,4", "0102 0304"),
    as_line(10, 0x1A, 'Pal_Moved:\tbinclude\t"palette/moved.bin"'), as_line(11, 0x1C, "End:"),
])
ASM68K_LISTING = "".join([
    asm68k_line(0, "Start:"), asm68k_line(0, "\tlea\tPal_A(pc),a0", "41FA 0004"), asm68k_line(4, "\trts", "4E75"),
    asm68k_line(6, "Pal_A:"), asm68k_line(6, '\tincbin "palette/a.bin"'), asm68k_line(0xA, "Pal_Tab:"),
    asm68k_line(0xA, '\tincbin "palette/b.bin"'), asm68k_line(0xE, '\tincbin "palette/c.bin"'),
    asm68k_line(0x12, "pal_inline:"), asm68k_line(0x12, "\tdc.w\t$444,$666", "0444 0666"),
    asm68k_line(0x16, "Bytes:"), asm68k_line(0x16, "\tdc.b 1,2,3,4", "0102 0304"),
    asm68k_line(0x1A, 'Pal_Moved:\tincbin "palette/moved.bin"'), asm68k_line(0x1C, "End:"),
])


class ListingTest(unittest.TestCase):
    """Palette places read from the assembler's listing, in both listing styles."""

    def test_palettes_tables_and_doubts(self):
        for style, listing, inline in (("AS", AS_LISTING, "Pal_Inline"), ("ASM68K", ASM68K_LISTING, "pal_inline")):
            with self.subTest(style), tempfile.TemporaryDirectory() as root:
                write(root, dict(LISTED_FILES, **{"main.lst": listing}))
                palettes, tables, doubts = corpus_labels.palettes_from_listing(
                    root, os.path.join(root, "main.lst"), LISTED_IMAGE)
                self.assertEqual([(p["offset"], p["length"], p["label"], p["file"]) for p in palettes],
                                 [(6, 2, "Pal_A", "palette/a.bin"), (10, 2, "Pal_Tab", "palette/b.bin"),
                                  (14, 2, None, "palette/c.bin"), (18, 2, inline, "")])
                self.assertEqual([(t["offset"], t["length"], t["label"], t["entries"], t["entry_length"])
                                  for t in tables], [(10, 4, "Pal_Tab", 2, 2)])
                self.assertEqual(doubts, ["palette/moved.bin: the ROM does not hold it at $1A"])

    def test_a_binclude_slice_is_placed(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {"palette/all.bin": words(0x0111, 0x0222, 0x0444),
                         "main.lst": as_line(1, 2, 'Pal_Part:\tbinclude\t"palette/all.bin",2,4')})
            palettes, _, doubts = corpus_labels.palettes_from_listing(
                root, os.path.join(root, "main.lst"), words(0x4E75, 0x0222, 0x0444))
            self.assertEqual(([(p["offset"], p["length"]) for p in palettes], doubts), ([(2, 2)], []))


class RefsTest(unittest.TestCase):
    # (what, code words at 0, target of a (d16,PC) or (d8,PC,Xn) source operand, or None)
    CASES = [
        ("lea d16(pc),a0", [0x41FA, 0x0010], ("d16", 0x12)),
        ("move.w d16(pc),d0", [0x303A, 0xFFFE], ("d16", 0)),
        ("movem.l d16(pc),d0-d7: the mask comes first", [0x4CFA, 0x00FF, 0x0010], ("d16", 0x14)),
        ("cmp.w d16(pc),d1", [0xB27A, 0x0008], ("d16", 0x0A)),
        ("adda.l d16(pc),a1", [0xD3FA, 0x0004], ("d16", 0x06)),
        ("lea d8(pc,d0.w),a0", [0x41FB, 0x0006], ("d8", 0x08)),
        ("a 68020 scale or full extension word is not a 68000 index", [0x41FB, 0x0306], None),
        ("add.w d0,d16(pc) is not a source operand", [0xD17A, 0x0010], None),
        ("jmp d16(pc) jumps, it reads no data", [0x4EFA, 0x0010], None),
        ("mulu d16(pc),d0 is not and", [0xC0FA, 0x0010], None),
        ("lea (a0),a1 has no displacement", [0x43D0, 0x0010], None),
    ]

    def test_pc_relative_targets(self):
        for what, code, expected in self.CASES:
            with self.subTest(what):
                d16, d8 = corpus_refs.pc_targets(words(*code) + bytes(4))
                got = [("d16", t) for t in d16] + [("d8", t) for t in d8]
                self.assertEqual(got, [expected] if expected else [])

    def test_each_palette_says_how_it_is_reached(self):
        # a long pointer to the first palette, lea d16(pc) to the second, the third reached by neither
        image = words(0x0000, 0x000C, 0x43FA, 0x000A, 0x4E75, 0x4E75) + words(0x0EEE, 0x0E00) * 3
        manifest = {"palettes": [{"offset": 12, "length": 2}, {"offset": 16, "length": 2},
                                 {"offset": 20, "length": 2}]}
        measured = corpus_refs.measure(image, manifest)
        self.assertEqual([(p["long"], p["d16"]) for p in measured["palettes"]],
                         [(True, False), (False, True), (False, False)])
        self.assertEqual((measured["d16_targets"], measured["d16_false"]), (1, 0))


class FindOutputTest(unittest.TestCase):
    # (what, output of find, first address named per line)
    CASES = [
        ("whole lines, several addresses", "d: raw\nline 0: $0000\n  whole (16 words) at $55C $664\n"
         "  cromlet-cli show f 0x55C --length 16\nline 1: $0EEE\n  whole (16 words) at $372\n", {0: 0x55C, 1: 0x372}),
        ("a partial match names the line's start in its show command",
         "line 2: $0222\n  15 of 16 words (colours 1 to 15) at $5A2\n  cromlet-cli show f 0x5A0 --length 16\n",
         {2: 0x5A0}),
        ("a line not found names nothing", "line 3: $0422\n  not found\nline 0: $0000\n  whole at $10\n", {0: 0x10}),
    ]

    def test_first_addresses(self):
        for what, output, expected in self.CASES:
            with self.subTest(what):
                self.assertEqual(corpus_measure.first_addresses(output), expected)


class JudgeTest(unittest.TestCase):
    # The line's own place holds 12 of its 16 colours; a copy elsewhere holds fewer or all.
    OWN = [0x0E00 - 0x200 * (i % 8) if i < 12 else 0x0002 for i in range(16)]
    LINE = [0x0E00 - 0x200 * (i % 8) if i < 12 else 0x0EEE for i in range(16)]
    IMAGE = words(*OWN) + words(*LINE[:10], *[0x0020] * 6) + words(*LINE)
    # (what, change, named address, right)
    CASES = [
        ("its own place", "cycle", 0, True),
        ("a place holding fewer of its colours", "cycle", 32, False),
        ("a place holding all its colours", "cycle", 64, True),
        ("nothing named", "cycle", None, False),
        ("a faded line at its own place", "halve", 0, True),
        ("a faded line anywhere else", "halve", 64, False),
    ]

    def test_named_right(self):
        for what, how, named, right in self.CASES:
            with self.subTest(what):
                line = {"line": 0, "address": 0, "change": how, "words": ["%04X" % w for w in self.LINE]}
                self.assertEqual(corpus_measure.named_right(self.IMAGE, line, named), right)


class CaptureTest(unittest.TestCase):
    """The state's colour memory and each line's place, on the project's own fixture ROM and state."""

    def test_lines_of_the_fixture_state(self):
        fixtures = os.path.join(TOOLS, "..", "tests", "fixtures")
        expected = read_json(os.path.join(fixtures, "palettes.json"))
        manifest = {"palettes": [{"offset": p["address"], "length": p["length"]} for p in expected["palettes"]]}
        cram = corpus_capture.cram_of_state(read_bytes(os.path.join(fixtures, "palettes.state")))
        self.assertEqual(["0x%04X" % w for w in cram], expected["cram"]["words"])
        image = read_bytes(os.path.join(fixtures, "palettes.bin"))
        places = {line["line"]: line["address"] for line in corpus_capture.lines_of(image, manifest, cram)}
        self.assertEqual(places, {0: 1372, 1: 882, 2: 1440, 3: 1700})

    def test_a_cut_state_is_refused_not_misread(self):
        fixtures = os.path.join(TOOLS, "..", "tests", "fixtures")
        state = memoryview(read_bytes(os.path.join(fixtures, "palettes.state")))
        whole = corpus_capture.cram_of_state(state)
        misread = []
        for cut in range(len(state)):  # every length, so each field's edge is crossed
            try:
                if corpus_capture.cram_of_state(state[:cut]) != whole:
                    misread.append(cut)
            except ValueError:
                pass
        self.assertEqual(misread, [])


def fake_scan(folder, rows):
    """A stand-in for a scan that prints rows of the newer shape: a kind and every palette's start."""
    path = os.path.join(folder, "fake-cli")
    with open(path, "w") as f:
        f.write("#!%s\nimport sys\nprint(%r)\n" % (sys.executable, json.dumps(rows)))
    os.chmod(path, 0o755)
    return path


class ScanShapeTest(unittest.TestCase):
    def test_rows_with_palette_starts_count_each_start(self):
        manifest = {"game": "made", "image": "made.bin", "method": "join",
                    "palettes": [{"offset": 0, "length": 4, "file": "a"}, {"offset": 8, "length": 4, "file": "b"},
                                 {"offset": 16, "length": 4, "file": "c"}]}
        image = words(0x0E00, 0x0C00, 0x0A00, 0x0800) * 3 + words(0x0606, 0x0604, 0x0602, 0x0600)
        rows = [{"address": 0, "length": 12, "kind": "table", "palettes": [0, {"address": 8}, 16], "score": 90},
                {"address": 24, "length": 4, "kind": "palette", "palettes": [24], "score": 20}]
        with tempfile.TemporaryDirectory() as out:
            write(out, {"made.bin": image})
            row = corpus_measure.table_row(out, manifest, fake_scan(out, rows))
            detail = read_json(os.path.join(out, "results", "made-scan.json"))
        cells = dict(zip(corpus_measure.TABLE_HEADER, row))
        self.assertEqual(cells["Exact first word"], "3 (100 %)")
        self.assertEqual([p["rank"] for p in detail["palettes"]], [1, 1, 1])
        self.assertEqual(cells["Top 10 real"], "1/10")
        self.assertTrue(cells["Tables above byte tables"].startswith("yes"), cells)

    def test_a_row_is_real_when_it_starts_at_or_inside_a_known_place(self):
        manifest = {"game": "made", "image": "made.bin", "method": "join",
                    "palettes": [{"offset": 8, "length": 4, "file": "a"}],
                    "tables": [{"offset": 32, "length": 8, "label": "Tab", "entries": 2, "entry_length": 4}]}
        image = words(*range(0, 0x0E00, 0x0100))[:48]
        rows = [{"address": 0, "length": 8},  # runs into the palette from before: not real
                {"address": 10, "length": 2},  # inside the palette
                {"address": 36, "length": 2},  # inside the table
                {"address": 48, "length": 2}]  # just past the table
        with tempfile.TemporaryDirectory() as out:
            write(out, {"made.bin": image})
            row = corpus_measure.table_row(out, manifest, fake_scan(out, rows))
        self.assertEqual(dict(zip(corpus_measure.TABLE_HEADER, row))["Top 10 real"], "2/10")

    def test_a_byte_table_above_a_table_is_reported(self):
        manifest = {"game": "made", "image": "made.bin", "method": "join",
                    "palettes": [{"offset": 8, "length": 4, "file": "a"}, {"offset": 16, "length": 4, "file": "b"}]}
        image = words(0x0606, 0x0604, 0x0602, 0x0600) + words(0x0E00, 0x0C00, 0x0A00, 0x0800) * 2
        rows = [{"address": 0, "length": 4, "kind": "palette", "palettes": [0]},
                {"address": 8, "length": 8, "kind": "table", "palettes": [8, 16]}]
        with tempfile.TemporaryDirectory() as out:
            write(out, {"made.bin": image})
            row = corpus_measure.table_row(out, manifest, fake_scan(out, rows))
        self.assertTrue(dict(zip(corpus_measure.TABLE_HEADER, row))["Tables above byte tables"].startswith("no"))


class EndToEndTest(unittest.TestCase):
    """build, table and find through the script, with the real cromlet-cli."""

    def test_build_table_and_find(self):
        with tempfile.TemporaryDirectory() as work:
            sources, out = os.path.join(work, "sources"), os.path.join(work, "out")
            asm = "\tmove.w d0,d1\n\tbinclude \"palette/ramps.bin\"\n\tjsr Thing\n\tbinclude \"palette/short.bin\"\n" \
                  "\tbinclude \"art/packed.bin\"\n\trts\n"
            for name in ("tuned", "kept"):
                write(os.path.join(sources, name), {"main.asm": asm, "palette/ramps.bin": RAMPS,
                                                    "palette/short.bin": SHORT, "art/packed.bin": PACKED})
            # A third game comes from a bare mirror, as the fetched repositories do.
            git = lambda *args: subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t"] + list(args),
                                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            git("-C", os.path.join(sources, "kept"), "init", "-q")
            git("-C", os.path.join(sources, "kept"), "add", ".")
            git("-C", os.path.join(sources, "kept"), "commit", "-q", "-m", "made up")
            mirror = os.path.join(sources, "someone+mirrored", "repo")
            git("clone", "-q", "--bare", os.path.join(sources, "kept"), mirror)
            games = [{"name": "tuned", "repository": "someone/tuned", "main": "main.asm"},
                     {"name": "kept", "repository": "someone/kept", "main": "main.asm", "heldout": True},
                     {"name": "mirrored", "repository": "someone/mirrored", "main": "main.asm"}]
            write(work, {"games.json": json.dumps(games)})
            script = os.path.join(TOOLS, "corpus.py")
            run = lambda *args: subprocess.run([sys.executable, script] + list(args), stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, text=True)
            built = run("build", sources, out, os.path.join(work, "games.json"))
            self.assertEqual(built.returncode, 0, built.stderr)
            self.assertEqual(read_bytes(os.path.join(out, "HELDOUT")).decode(), "kept\n")
            self.assertTrue(os.path.exists(os.path.join(out, "READY")))
            manifest = read_json(os.path.join(out, "tuned.json"))
            self.assertEqual([(p["offset"], p["length"], p["file"]) for p in manifest["palettes"]],
                             [(2, 64, "palette/ramps.bin"), (132, 13, "palette/short.bin")])
            self.assertEqual(read_bytes(os.path.join(out, "mirrored.bin")), read_bytes(os.path.join(out, "tuned.bin")))
            self.assertTrue(os.path.isfile(os.path.join(out, "src", "mirrored", "palette", "ramps.bin")))
            # A mirror whose HEAD moved is exported again, not read from the stale export.
            git("-C", os.path.join(sources, "kept"), "rm", "-q", "palette/short.bin")
            git("-C", os.path.join(sources, "kept"), "commit", "-q", "-m", "less")
            git("--git-dir", mirror, "fetch", "-q", os.path.join(sources, "kept"), "+HEAD:refs/heads/master")
            git("--git-dir", mirror, "symbolic-ref", "HEAD", "refs/heads/master")
            root, commit = corpus.checkout(sources, "someone/mirrored", "main.asm", out)
            self.assertFalse(os.path.exists(os.path.join(root, "palette", "short.bin")))
            self.assertEqual(commit, subprocess.run(["git", "--git-dir", mirror, "rev-parse", "HEAD"],
                                                    stdout=subprocess.PIPE, text=True).stdout.strip())

            table = run("table", out, CLI)
            self.assertEqual(table.returncode, 0, table.stderr)
            tuning, heldout = table.stdout.split("Held-out data joins")
            self.assertIn("| tuned | join | 2 |", tuning)
            self.assertIn("| mirrored | join | 2 |", tuning)
            self.assertIn("| kept | join | 2 |", heldout)
            self.assertNotIn("kept", tuning)

            found = run("find", out, CLI)
            self.assertEqual(found.returncode, 0, found.stderr)
            rows = [line.split(" | ") for line in found.stdout.splitlines() if line.startswith("| tuned")]
            self.assertEqual(len(rows), 1, found.stdout)
            self.assertEqual(rows[0][1:4], ["made", "4", "16"])  # four states of four lines


    def test_built_games_placed_by_their_listing(self):
        with tempfile.TemporaryDirectory() as work:
            sources, out = os.path.join(work, "sources"), os.path.join(work, "out")
            script = os.path.join(TOOLS, "corpus.py")
            run = lambda *args: subprocess.run([sys.executable, script] + list(args), stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, text=True)
            # A game built by its own command, placed by its listing; one whose build fails is joined.
            write(os.path.join(sources, "listed"), {
                "game/main.asm": "\tbinclude \"palette/a.bin\"\n", "game/palette/a.bin": words(0x0EEE, 0x0000),
                "made.src": bytes.fromhex("41fa0004" "4e75") + words(0x0EEE, 0x0000) * 2,
                "made.lsts": as_line(1, 0, "\tlea\tPal_A(pc),a0", "41FA 0004") + as_line(2, 4, "\trts", "4E75")
                + as_line(3, 6, 'Pal_A:\tbinclude\t"palette/a.bin"')})
            write(os.path.join(sources, "broken"), {"main.asm": "\tbinclude \"palette/a.bin\"\n",
                                                    "palette/a.bin": words(0x0EEE), "out.bin": b"old"})
            games = [{"name": "listed", "repository": "someone/listed", "main": "game/main.asm", "root": "game",
                      "build": ["sh", "-c", "cp made.src game/out.bin && cp made.lsts game/out.lst"],
                      "rom": "game/out.bin", "listing": "game/out.lst", "states": False},
                     {"name": "broken", "repository": "someone/broken", "main": "main.asm",
                      "build": ["sh", "-c", "exit 3"], "rom": "out.bin"}]
            write(work, {"built.json": json.dumps(games)})
            built = run("build", sources, out, os.path.join(work, "built.json"))
            self.assertEqual(built.returncode, 0, built.stderr)
            listed = read_json(os.path.join(out, "listed.json"))
            self.assertEqual((listed["method"], read_bytes(os.path.join(out, "listed.bin"))[:4].hex()),
                             ("built", "41fa0004"))
            self.assertEqual([(p["offset"], p["label"], p["file"], p["how"], p["also"]) for p in listed["palettes"]],
                             [(6, "Pal_A", "game/palette/a.bin", "listing", [10])])
            self.assertIn("the build failed (status 3)", built.stderr)
            status = read_bytes(os.path.join(out, "STATUS.md")).decode()
            self.assertIn("| listed | no | built | 1 | listing 1 | 0 | 0 | 0 |", status)
            self.assertIn("| broken | no | join | 1 | join 1 |", status)
            self.assertEqual(read_json(os.path.join(out, "broken.json"))["method"], "join")
            refs = run("refs", out)
            self.assertEqual(refs.returncode, 0, refs.stderr)
            self.assertIn("| listed | 1 | 0 (0 %) | 1 (100 %) |", refs.stdout)
            self.assertNotIn("broken", refs.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    CLI = sys.argv.pop(1)
    unittest.main()
