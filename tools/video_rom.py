#!/usr/bin/env python3
"""Build the video fixture ROMs: one small Mega Drive program a scene.

Usage: video_rom.py OUTDIR          write OUTDIR/NAME.bin for every scene
       video_rom.py --check DIR     rebuild in a scratch folder; fail unless equal to DIR's

Each scene is the video chip's whole set-up: its registers, tiles, name
tables, scroll tables, sprite table and colour memory, made here from a few
rules so that every feature the screen drawing handles shows somewhere.
tests/fixtures/rom/video.s loads a scene and holds still; this script writes
the scene as scene.dat, assembles the program around it with Debian's
m68k-linux-gnu-as, links it flat (palettes.ld), cuts it out with objcopy and
fills in the header's end address and checksum.

Video memory layout of every scene: tiles from $0000, plane A $4000, plane B
$6000, window $8000, sprites $D800, horizontal scroll $FC00.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROM_DIR = os.path.join(HERE, "..", "tests", "fixtures", "rom")
PLANE_A, PLANE_B, WINDOW, SPRITES, HSCROLL = 0x4000, 0x6000, 0x8000, 0xD800, 0xFC00
HIGH, FLIP_V, FLIP_H = 0x8000, 0x1000, 0x0800


def line(n):
    return n << 13


class Scene:
    def __init__(self, name, wide=True):
        self.name = name
        self.wide = wide
        self.vram = bytearray(0x10000)
        self.vsram = [0] * 40
        # 64 colours, every one different: red and green from the index, blue from both.
        self.cram = [((i & 7) << 1) | (((i >> 3) & 7) << 5) | (((i * 3 + 1) & 7) << 9) for i in range(64)]
        self.regs = {0: 0x04, 1: 0x04, 2: PLANE_A >> 10, 3: WINDOW >> 10, 4: PLANE_B >> 13, 5: SPRITES >> 9,
                     6: 0, 7: 0x2B, 8: 0, 9: 0, 10: 0xFF, 11: 0, 12: 0x81 if wide else 0x00, 13: HSCROLL >> 10,
                     14: 0, 15: 2, 16: 0x01, 17: 0, 18: 0}
        make_tiles(self)

    def word(self, at, value):
        self.vram[at & 0xFFFF] = (value >> 8) & 0xFF
        self.vram[(at + 1) & 0xFFFF] = value & 0xFF

    def name_at(self, base, width, x, y, value):
        self.word(base + 2 * (y * width + x), value)

    def sprite(self, index, x, y, w, h, attributes, link):
        at = SPRITES + 8 * index
        self.word(at, y)
        self.vram[at + 2] = ((w - 1) << 2) | (h - 1)
        self.vram[at + 3] = link
        self.word(at + 4, attributes)
        self.word(at + 6, x)

    def hscroll(self, row, a, b):
        self.word(HSCROLL + 4 * row, a & 0xFFFF)
        self.word(HSCROLL + 4 * row + 2, b & 0xFFFF)

    def data(self):
        """scene.dat: registers (display off), blocks, the display-on word."""
        out = bytearray()
        words = lambda ws: b"".join(w.to_bytes(2, "big") for w in ws)
        regs = [0x8000 | r << 8 | v for r, v in sorted(self.regs.items())]
        out += words([len(regs)] + regs)
        for start, end in nonzero_runs(self.vram):
            command = 0x40000000 | (start & 0x3FFF) << 16 | start >> 14
            out += command.to_bytes(4, "big") + words([(end - start) // 2 - 1])
            out += self.vram[start:end]
        out += (0x40000010).to_bytes(4, "big") + words([len(self.vsram) - 1] + self.vsram)
        out += (0xC0000000).to_bytes(4, "big") + words([len(self.cram) - 1] + self.cram)
        out += bytes(4) + words([0x8100 | self.regs[1] | 0x40])
        return bytes(out)


def nonzero_runs(vram, gap=64):
    """Even-aligned runs of video memory holding anything but zeros; short gaps are kept inside."""
    runs, start, last = [], None, None
    for at in range(0, len(vram), 2):
        if vram[at] or vram[at + 1]:
            if start is not None and at - last > gap:
                runs.append((start, last + 2))
                start = None
            if start is None:
                start = at
            last = at
    if start is not None:
        runs.append((start, last + 2))
    return runs


def tile(scene, index, pixel):
    """Tile `index` from pixel(row, column) -> colour 0-15."""
    for r in range(8):
        for c in range(0, 8, 2):
            scene.vram[index * 32 + r * 4 + c // 2] = pixel(r, c) << 4 | pixel(r, c + 1)


def make_tiles(scene):
    # 1-31: every pixel opaque, no two alike under a flip.
    for t in range(1, 32):
        tile(scene, t, lambda r, c, t=t: 1 + (r * 3 + c * 5 + t * 7) % 15)
    # 32-63: a quarter of the pixels transparent.
    for t in range(32, 64):
        tile(scene, t, lambda r, c, t=t: 0 if (r * 5 + c * 3 + t) % 4 == 0 else 1 + (r + 2 * c + t) % 15)
    # 64-127: sprite tiles, an outline of colour 15 around a numbered inside, corners transparent.
    for t in range(64, 128):
        tile(scene, t, lambda r, c, t=t: 0 if (r in (0, 7) and c in (0, 7)) else
             15 if r in (0, 7) or c in (0, 7) else 1 + (t + r * 2 + c) % 14)


def fill_planes(scene, width, height, a_cells=lambda x, y: True):
    """Plane B opaque tiles with some holes; plane A sparse tiles on part of the cells."""
    for y in range(height):
        for x in range(width):
            hole = (x * 7 + y * 13) % 23 == 0
            b = 0 if hole else 1 + (x * 7 + y * 3) % 31
            b |= line((x + y) % 4) | ((x ^ y) & 3) << 11
            if (x * y) % 5 == 1:
                b |= HIGH
            scene.name_at(PLANE_B, width, x, y, b)
            if a_cells(x, y) and (x + 2 * y) % 3 != 0:
                a = 32 + (x * 5 + y * 11) % 32
                a |= line((x * 3 + y) % 4) | ((x + y) & 3) << 11
                if (x + y) % 7 == 0:
                    a |= HIGH
                scene.name_at(PLANE_A, width, x, y, a)


def fill_window(scene, width, height):
    for y in range(height):
        for x in range(width):
            scene.name_at(WINDOW, width, x, y, (1 + (x + y * 2) % 31) | line(3 - (x + y) % 4) |
                          ((x + y) % 3 == 0) * HIGH | (x & 1) * FLIP_H)


def sprites_mix(scene):
    """A dozen sprites of every size, flip, palette and priority, linked out of index order,
    some overlapping, some part off each edge."""
    shown = [  # index, x, y (screen), cells wide, tall, flags
        (0, 40, 30, 2, 2, 0), (7, 52, 38, 3, 2, FLIP_H), (3, 100, 60, 4, 4, FLIP_V | HIGH),
        (12, 200, 100, 1, 4, FLIP_H | FLIP_V), (5, -12, 120, 3, 3, HIGH), (9, 300, 150, 4, 2, 0),
        (2, 150, -10, 2, 3, FLIP_V), (11, 250, 210, 3, 4, HIGH | FLIP_H), (4, 160, 100, 4, 1, 0),
        (6, 170, 96, 1, 3, HIGH), (8, 10, 180, 4, 3, FLIP_H | FLIP_V | HIGH), (10, 120, 200, 2, 1, 0),
    ]
    for n, (index, x, y, w, h, flags) in enumerate(shown):
        link = shown[n + 1][0] if n + 1 < len(shown) else 0
        scene.sprite(index, x + 128, y + 128, w, h, (64 + index * 2) | line(n % 4) | flags, link)


def scene_planes():
    s = Scene("planes")
    fill_planes(s, 64, 32)
    s.hscroll(0, -13, 37)
    s.vsram[0], s.vsram[1] = 5, 0x3F0
    sprites_mix(s)
    return s


def scene_scroll():
    s = Scene("scroll")
    s.regs[11] = 0x04 | 0x03  # two-cell vertical scroll, horizontal scroll every line
    s.regs[16] = 0x11         # 64 x 64 cells
    fill_planes(s, 64, 64)
    for row in range(224):
        s.hscroll(row, (row * 3) % 97 - 40, 5 - (row * 7) % 61)
    s.vsram = [(i * 37 + 11) % 700 for i in range(40)]
    sprites_mix(s)
    return s


def scene_cells():
    s = Scene("cells")
    s.regs[0] |= 0x20         # left column blank
    s.regs[11] = 0x02         # horizontal scroll every 8 lines
    s.regs[16] = 0x03         # 128 x 32 cells
    s.regs[17] = 0x03         # window: left 6 cells
    s.regs[18] = 0x02         # and the top 16 lines
    fill_planes(s, 128, 32)
    fill_window(s, 64, 28)
    for row in range(0, 224, 8):
        s.hscroll(row, 7 - row // 2, row * 5 - 300)
    s.vsram[0], s.vsram[1] = 0x33, 0x102
    sprites_mix(s)
    return s


def scene_window():
    s = Scene("window")
    s.regs[11] = 0x01         # the first 8 lines' horizontal scroll, repeated
    s.regs[16] = 0x00         # 32 x 32 cells
    s.regs[17] = 0x8F         # window: right of cell 30
    s.regs[18] = 0x94         # and below line 160
    fill_planes(s, 32, 32)
    fill_window(s, 64, 28)
    for row in range(8):
        s.hscroll(row, row * 9 - 20, 3 - row * 5)
    s.vsram[0], s.vsram[1] = 0x1F9, 12
    sprites_mix(s)
    return s


def scene_sprites():
    s = Scene("sprites")
    fill_planes(s, 64, 32)
    # Lines 8-15: 22 sprites of one cell; the chip keeps 20 a line.
    chain = [(i, 4 + 14 * i, 8, 1, 1, 0) for i in range(22)]
    # Lines 24-31: 12 sprites of 4 cells, 48 cells; the chip draws 40 a line.
    chain += [(22 + i, 2 + 26 * i, 24, 4, 1, HIGH * (i % 2)) for i in range(12)]
    # Lines 40-55: a sprite at x 0 after another hides the rest of its lines.
    chain += [(34, 30, 40, 2, 2, 0), (35, -128, 44, 1, 1, 0), (36, 60, 40, 4, 2, 0)]
    # Lines 64-71: 11 sprites of 4 cells run out of cells, so line 72's x 0
    # sprite hides what follows even though it comes first.
    chain += [(37 + i, 1 + 30 * i, 64, 4, 1, 0) for i in range(11)]
    chain += [(48, -128, 72, 1, 1, 0), (49, 100, 72, 2, 2, 0)]
    # Big sprites in every flip over the planes' priorities.
    chain += [(50 + f, 40 + 70 * f, 100, 4, 4, flags) for f, flags in
              enumerate([0, FLIP_H, FLIP_V, FLIP_H | FLIP_V])]
    chain += [(54 + f, 60 + 70 * f, 150, 3, 4, flags | HIGH) for f, flags in
              enumerate([0, FLIP_H, FLIP_V, FLIP_H | FLIP_V])]
    for n, (index, x, y, w, h, flags) in enumerate(chain):
        link = chain[n + 1][0] if n + 1 < len(chain) else 58
        s.sprite(index, x + 128, y + 128, w, h, (64 + n % 32) | line(n % 4) | flags, link)
    # Lines 200-215: the last sprite links to itself; the walk stops after 80 entries.
    s.sprite(58, 128 + 290, 128 + 200, 2, 2, 70 | line(1), 58)
    return s


def scene_narrow():
    s = Scene("narrow", wide=False)
    s.regs[11] = 0x04 | 0x03  # two-cell vertical scroll, horizontal scroll every line
    s.regs[16] = 0x01         # 64 x 32 cells
    s.regs[17] = 0x8C         # window right of cell 24
    s.regs[7] = 0x11
    fill_planes(s, 64, 32)
    fill_window(s, 32, 28)
    for row in range(224):
        s.hscroll(row, 3 + row // 4, -(row // 3) - 6)
    s.vsram = [(i * 53 + 7) % 512 for i in range(40)]
    # Lines 16-23: 17 sprites, 16 kept; lines 48-55: 9 of 4 cells, 32 drawn.
    chain = [(i, 4 + 14 * i, 16, 1, 1, 0) for i in range(17)]
    chain += [(17 + i, 3 + 28 * i, 48, 4, 1, HIGH * (i % 2)) for i in range(9)]
    for n, (index, x, y, w, h, flags) in enumerate(chain):
        link = chain[n + 1][0] if n + 1 < len(chain) else 0
        s.sprite(index, x + 128, y + 128, w, h, (64 + n % 32) | line(n % 4) | flags, link)
    return s


SCENES = [scene_planes, scene_scroll, scene_cells, scene_window, scene_sprites, scene_narrow]


def fill_header(rom):
    rom = bytearray(rom)
    rom[0x1A4:0x1A8] = (len(rom) - 1).to_bytes(4, "big")  # the ROM's last address
    checksum = sum(int.from_bytes(rom[i:i + 2], "big") for i in range(0x200, len(rom) - 1, 2)) & 0xFFFF
    rom[0x18E:0x190] = checksum.to_bytes(2, "big")
    return bytes(rom)


def assemble(scene, work):
    with open(os.path.join(work, "scene.dat"), "wb") as f:
        f.write(scene.data())
    run = lambda *args: subprocess.run(args, check=True, cwd=work)
    run("m68k-linux-gnu-as", "-m68000", "--register-prefix-optional", "-I", work, "-o", "video.o",
        os.path.join(ROM_DIR, "video.s"))
    run("m68k-linux-gnu-ld", "-T", os.path.join(ROM_DIR, "palettes.ld"), "-o", "video.elf", "video.o")
    run("m68k-linux-gnu-objcopy", "-O", "binary", "video.elf", "video.raw")
    with open(os.path.join(work, "video.raw"), "rb") as f:
        raw = f.read()
    size = 0x2000
    while size < len(raw):
        size *= 2
    return fill_header(raw + b"\xFF" * (size - len(raw)))


def build(outdir):
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for make in SCENES:
            scene = make()
            with open(os.path.join(outdir, scene.name + ".bin"), "wb") as f:
                f.write(assemble(scene, work))


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        with tempfile.TemporaryDirectory() as scratch:
            build(scratch)
            differ = [n for n in sorted(os.listdir(scratch))
                      if open(os.path.join(scratch, n), "rb").read() != open(os.path.join(argv[2], n), "rb").read()]
        if differ:
            sys.exit("video_rom: differ from a rebuild: " + ", ".join(differ))
        return
    if len(argv) != 2:
        sys.exit(__doc__)
    build(argv[1])


if __name__ == "__main__":
    main(sys.argv)
