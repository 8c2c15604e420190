#!/usr/bin/env python3
"""Check the emulator files in a fixture folder against its manifest.

Usage: fixture_states.py FIXTURES_DIR

Reads palettes.json and checks, printing the layout it walked:
  palettes.state  blastem's native state: the video chip section's CRAM
  palettes.gs0    the Gens-family state blastem writes: CRAM at 0x112
  palettes.mc0    mednafen's state: gzip, sections and variables by name, the
                  VDP section's cram in 9-bit RRRGGGBBB; its preview picture
                  shows the CRAM as the screenshot does
  palettes.cram, palettes-le.cram  raw dumps in both byte orders
  palettes-bgr9.cram, palettes-rgb9.cram  raw dumps in the 9-bit layouts
  palettes.png    blastem's screenshot: every colour shown is its CRAM word's
Exits non-zero on the first mismatch.
"""
import gzip
import json
import os
import struct
import sys
import zlib

BLASTEM_MAGIC = b"BLSTSZ"
BLASTEM_VDP_SECTION = 3
GST_MAGIC = b"GST"
GST_CRAM_AT = 0x112
CRAM_BYTES = 128
MEDNAFEN_MAGIC = b"MDFNSVST"
MEDNAFEN_HEADER = 32


def fail(message):
    sys.exit("fixture_states: " + message)


def be_words(data):
    return ["0x%04X" % int.from_bytes(data[i : i + 2], "big") for i in range(0, len(data), 2)]


def le_words(data):
    return ["0x%04X" % int.from_bytes(data[i : i + 2], "little") for i in range(0, len(data), 2)]


def expect_cram(name, words, cram):
    if words != cram:
        fail("%s: CRAM %s differs from the manifest's %s" % (name, words, cram))
    print("  %s: 64 CRAM words equal the manifest" % name)


def blastem_sections(data):
    """The section table after the magic and the two bytes that follow it."""
    offset, sections = len(BLASTEM_MAGIC) + 2, []
    while offset < len(data):
        if offset + 6 > len(data):
            fail("palettes.state: section header cut short at %d" % offset)
        ident, length = struct.unpack(">HI", data[offset : offset + 6])
        if offset + 6 + length > len(data):
            fail("palettes.state: section %d runs past the end" % ident)
        sections.append((ident, offset, length))
        offset += 6 + length
    return sections


def check_blastem(path, cram):
    data = open(path, "rb").read()
    if not data.startswith(BLASTEM_MAGIC):
        fail("palettes.state: no BLSTSZ magic")
    print("palettes.state (%d bytes): magic %r, then bytes %s, first section at %d"
          % (len(data), BLASTEM_MAGIC.decode(), data[6:8].hex(" "), 8))
    vdp = None
    for ident, offset, length in blastem_sections(data):
        print("  section id %2d at 0x%05X, length %6d, data at 0x%05X" % (ident, offset, length, offset + 6))
        if ident == BLASTEM_VDP_SECTION:
            vdp = (offset + 6, length)
    if vdp is None:
        fail("palettes.state: no video chip section (id %d)" % BLASTEM_VDP_SECTION)
    start, length = vdp
    version, vram_kib = data[start], data[start + 1]
    cram_at = start + 2 + vram_kib * 1024
    print("  video chip section: version byte %d, VRAM size byte %d (KiB), VRAM at 0x%05X, CRAM at 0x%05X"
          % (version, vram_kib, start + 2, cram_at))
    if cram_at + CRAM_BYTES > start + length:
        fail("palettes.state: CRAM past the video chip section")
    expect_cram("palettes.state", be_words(data[cram_at : cram_at + CRAM_BYTES]), cram)
    return data[start + 2 : cram_at]


def check_gst(path, cram):
    data = open(path, "rb").read()
    if not data.startswith(GST_MAGIC):
        fail("palettes.gs0: no GST magic")
    print("palettes.gs0 (%d bytes): magic %r, then bytes %s; CRAM at 0x%X, little-endian words"
          % (len(data), GST_MAGIC.decode(), data[3:5].hex(" "), GST_CRAM_AT))
    expect_cram("palettes.gs0", le_words(data[GST_CRAM_AT : GST_CRAM_AT + CRAM_BYTES]), cram)


def unpack9(word, order):
    """The colour word of a 9-bit word whose channels, from bit 8 down, are named by order."""
    level = {order[0]: (word >> 6) & 7, order[1]: (word >> 3) & 7, order[2]: word & 7}
    if word > 0x1FF:
        fail("0x%04X is no 9-bit word" % word)
    return "0x%04X" % (level["b"] << 9 | level["g"] << 5 | level["r"] << 1)


def check_raw(folder, cram):
    expect_cram("palettes.cram", be_words(open(os.path.join(folder, "palettes.cram"), "rb").read()), cram)
    expect_cram("palettes-le.cram", le_words(open(os.path.join(folder, "palettes-le.cram"), "rb").read()), cram)
    for order in ("bgr", "rgb"):
        name = "palettes-%s9.cram" % order
        data = open(os.path.join(folder, name), "rb").read()
        expect_cram(name, [unpack9(int(w, 16), order) for w in le_words(data)], cram)


def mednafen_variables(data, name):
    """The variables of a section: a name length byte, the name, a 32-bit little-endian size, the data."""
    offset, variables = 0, {}
    while offset < len(data):
        length = data[offset]
        if offset + 1 + length + 4 > len(data):
            fail("palettes.mc0: a variable header runs past the end of section %s" % name)
        label = data[offset + 1 : offset + 1 + length].decode("ascii", "replace")
        (size,) = struct.unpack("<I", data[offset + 1 + length : offset + 5 + length])
        variables[label] = (offset + 5 + length, size)
        offset += 5 + length + size
    if offset != len(data):
        fail("palettes.mc0: the variables of section %s run past its end" % name)
    return variables


def check_mednafen(path, cram):
    packed = open(path, "rb").read()
    data = gzip.decompress(packed)
    if not data.startswith(MEDNAFEN_MAGIC):
        fail("palettes.mc0: no MDFNSVST header inside the gzip data")
    version, length, width, height = struct.unpack("<IIII", data[16:32])
    if length & 0x80000000:
        fail("palettes.mc0: variables stored big-endian; this check reads little-endian ones")
    print("palettes.mc0 (%d bytes, gzip; %d unpacked): magic %r, version 0x%X, length %d, preview %dx%d at 0x%X"
          % (len(packed), len(data), MEDNAFEN_MAGIC.decode(), version, length, width, height, MEDNAFEN_HEADER))
    if length != len(data):
        fail("palettes.mc0: the header's length %d is not the unpacked size" % length)
    offset, vdp = MEDNAFEN_HEADER + 3 * width * height, None
    while offset < length:
        name = data[offset : offset + 32].rstrip(b"\0").decode("ascii", "replace")
        (size,) = struct.unpack("<I", data[offset + 32 : offset + 36])
        variables = mednafen_variables(data[offset + 36 : offset + 36 + size], name)
        print("  section %-9s at 0x%05X, %6d bytes, %2d variables" % (name, offset, size, len(variables)))
        if name == "VDP":
            vdp = (offset + 36, variables)
        offset += 36 + size
    if offset != length or vdp is None:
        fail("palettes.mc0: the sections do not end at the state's end, or there is no VDP section")
    start, variables = vdp
    at, size = variables.get("cram", (0, 0))
    if size != CRAM_BYTES:
        fail("palettes.mc0: the VDP section's cram is %d bytes, not 128" % size)
    print("  VDP variables: %s; cram at 0x%05X, 64 little-endian words RRRGGGBBB"
          % (", ".join(variables), start + at))
    words = [unpack9(int(w, 16), "rgb") for w in le_words(data[start + at : start + at + CRAM_BYTES])]
    expect_cram("palettes.mc0", words, cram)
    preview = data[MEDNAFEN_HEADER : MEDNAFEN_HEADER + 3 * width * height]
    rgb = lambda x, y: tuple(preview[3 * (y * width + x) : 3 * (y * width + x) + 3])
    check_picture("palettes.mc0's preview", width, height, rgb, cram)


def png_pixels(path):
    """Width, height and RGB rows of an 8-bit, non-interlaced PNG (the kinds blastem writes)."""
    data = open(path, "rb").read()
    offset, chunks = 8, {}
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset : offset + 8])
        chunks[kind] = chunks.get(kind, b"") + data[offset + 8 : offset + 8 + length]
        offset += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {2: 3, 3: 1, 6: 4}.get(colour_type)
    if depth != 8 or interlace or channels is None:
        fail("%s: a PNG kind this check does not read" % path)
    raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            guess = left + up - corner
            best = min((abs(guess - left), left), (abs(guess - up), up), (abs(guess - corner), corner))[1]
            line[i] = (line[i] + [0, left, up, (left + up) // 2, best][kind]) & 0xFF
        rows.append(line)
        previous = line
    palette = chunks.get(b"PLTE", b"")
    def rgb(x, y):
        if colour_type == 3:
            return tuple(palette[rows[y][x] * 3 : rows[y][x] * 3 + 3])
        return tuple(rows[y][x * channels : x * channels + 3])
    return width, height, rgb


def check_picture(name, width, height, rgb, cram):
    """The ROM draws colour c of line L as a 16x16 square at (32 + 16c, 32 + 16L) of the
    active picture, over a backdrop of line 2 colour 0 that also fills the border. The
    picture's origin is found from the first square drawn (line 0 colour 1), skipping rows of
    one colour (blastem's screenshot starts with a black one); then every square must show
    one RGB per 3-bit level per channel."""
    backdrop = rgb(width // 2, height - 2)
    first = next(((x, y) for y in range(height) if len({rgb(x, y) for x in range(width)}) > 1
                  for x in range(width) if rgb(x, y) != backdrop), None)
    if first is None:
        fail("%s: only the backdrop is shown" % name)
    left, top = first[0] - 48, first[1] - 32
    levels = {}
    for line in range(4):
        for colour in range(16):
            word = int(cram[16 * line + colour], 16)
            x, y = left + 32 + 16 * colour + 8, top + 32 + 16 * line + 8
            if colour == 0 and line != 2:
                continue  # colour 0 is transparent; only line 2's shows, as the backdrop
            shown = backdrop if colour == 0 else rgb(x, y)
            for channel, shift in enumerate((1, 5, 9)):
                level = (word >> shift) & 7
                if levels.setdefault((channel, level), shown[channel]) != shown[channel]:
                    fail("%s: line %d colour %d shows %s, not the level its CRAM word %s gives"
                         % (name, line, colour, shown, cram[16 * line + colour]))
    for channel in range(3):
        shown = [levels[(channel, level)] for level in range(8) if (channel, level) in levels]
        if shown != sorted(set(shown)):
            fail("%s: brighter levels do not show brighter: %s" % (name, shown))
    table = [levels.get((0, level), levels.get((1, level), levels.get((2, level)))) for level in range(8)]
    print("%s (%dx%d, picture at %d,%d): the 60 squares and the backdrop match CRAM; levels 0-7 show as %s"
          % (name, width, height, left, top, table))


def check_screenshot(path, cram):
    width, height, rgb = png_pixels(path)
    check_picture(os.path.basename(path), width, height, rgb, cram)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    folder = argv[1]
    cram = json.load(open(os.path.join(folder, "palettes.json")))["cram"]["words"]
    check_raw(folder, cram)
    check_blastem(os.path.join(folder, "palettes.state"), cram)
    check_gst(os.path.join(folder, "palettes.gs0"), cram)
    check_mednafen(os.path.join(folder, "palettes.mc0"), cram)
    check_screenshot(os.path.join(folder, "palettes.png"), cram)


if __name__ == "__main__":
    main(sys.argv)
