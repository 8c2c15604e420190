"""Joins a 68000 disassembly's binary includes into one image, in source order.

A disassembly's assembler (asl, ASM68K) rarely runs here, so the image is
built the way the data lands: every include is followed, every binary include
is copied, plain dc.b/dc.w/dc.l lines of numbers are written, and one rts word
stands where a stretch of code stood. Conditional assembly is not evaluated:
both sides of an if are joined. Where each palette file lands is recorded.
"""
import json
import os
import re

RTS = b"\x4e\x75"
COMMENT = re.compile(r";.*$")
QUOTED = re.compile(r""""([^"]+)"|'([^']+)'""")
NUMBER = re.compile(r"^(\$[0-9a-f]+|0x[0-9a-f]+|%[01]+|[0-9]+)$", re.I)
MNEMONIC = re.compile(
    r"^(move[aqmp]?|lea|pea|add[aiqx]?|sub[aiqx]?|andi?|ori?|eori?|not|negx?|clr|tst|cmp[aim]?"
    r"|b(ra|sr|hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le|hs|lo)|db[a-z]+"
    r"|s(t|f|hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le)|jmp|jsr|rt[esr]|ls[lr]|as[lr]|ro[lr]|rox[lr]"
    r"|swap|ext|exg|mul[us]|div[us]|b(tst|set|clr|chg)|link|unlk|trapv?|nop|stop|illegal|chk|tas"
    r"|[as]bcd|nbcd|reset)$",
    re.I,
)
PALETTE_PATH = re.compile(r"palette|\.pal$", re.I)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_json(path):
    with open(path) as f:
        return json.load(f)


def number(text):
    text = text.strip()
    if not NUMBER.match(text):
        return None
    if text[0] == "$":
        return int(text[1:], 16)
    if text[:2].lower() == "0x":
        return int(text[2:], 16)
    if text[0] == "%":
        return int(text[1:], 2)
    return int(text)


def colour_words(data):
    """True when data is whole big-endian words with the spare bits clear."""
    if len(data) < 2 or len(data) % 2:
        return False
    return all((data[i] << 8 | data[i + 1]) & 0xF111 == 0 for i in range(0, len(data), 2))


def split_statement(line):
    """(directive, arguments) of a source line, its label and comment removed."""
    line = COMMENT.sub("", line.rstrip("\n"))
    if not line.strip():
        return None, ""
    fields = line.split(None, 1) if line[0] in " \t" else line.split(None, 2)[1:]
    if not fields:
        return None, ""
    if len(fields) > 1 and fields[1].split(None, 1)[0].lower() in ("macro", "equ", "=", "set"):
        return fields[1].split(None, 1)[0].lower(), ""
    first = fields[0]
    if first.endswith(":"):  # a label written with its colon after spaces
        rest = fields[1] if len(fields) > 1 else ""
        return split_statement(" " + rest) if rest else (None, "")
    return first.lower(), fields[1] if len(fields) > 1 else ""


def include_path(arguments):
    quoted = QUOTED.search(arguments)
    path = (quoted.group(1) or quoted.group(2)) if quoted else arguments.split(",")[0].strip()
    return path.replace("\\", "/")


class Join:
    """The image being built, and what landed where."""

    def __init__(self, root):
        self.root = root
        self.image = bytearray()
        self.palettes = []
        self.skipped = []  # palette files left out: not colour words, or missing
        self.missing = []
        self.in_code = False
        self.depth = 0

    def resolve(self, path, including_dir):
        for base in (self.root, including_dir):
            candidate = os.path.normpath(os.path.join(base, path))
            if os.path.isfile(candidate):
                return candidate
        return None

    def align(self):
        if len(self.image) % 2:
            self.image.append(0)

    def write(self, data):
        if self.in_code:
            self.align()
            self.image += RTS
            self.in_code = False
        self.image += data

    def binary(self, arguments, including_dir):
        path = include_path(arguments)
        found = self.resolve(path, including_dir)
        if found is None:
            self.missing.append(path)
            return
        data = read_bytes(found)
        parts = [number(p) for p in QUOTED.sub("", arguments).split(",")[1:]]
        if parts and parts[0] is not None:
            end = parts[0] + parts[1] if len(parts) > 1 and parts[1] is not None else None
            data = data[parts[0] : end]
        self.write(b"")
        self.align()
        relative = os.path.relpath(found, self.root)
        if PALETTE_PATH.search(relative):
            if colour_words(data):
                self.palettes.append({"offset": len(self.image), "length": len(data) // 2, "file": relative})
            else:
                self.skipped.append(relative)
        self.image += data
        self.align()

    def constants(self, size, arguments):
        values = [number(v) for v in arguments.split(",")]
        if not values or any(v is None for v in values):
            return False
        if size != 1:
            self.align()
        self.write(b"".join((v & ((1 << (8 * size)) - 1)).to_bytes(size, "big") for v in values))
        return True

    def source(self, path):
        if self.depth > 40:
            raise ValueError("includes nest too deeply at " + path)
        self.depth += 1
        in_macro = False
        with open(path, encoding="latin-1") as lines:
            for line in lines:
                directive, arguments = split_statement(line)
                if directive is None:
                    continue
                if directive == "macro":
                    in_macro = True
                elif directive in ("endm", "endmacro"):
                    in_macro = False
                elif in_macro:
                    continue
                elif directive == "include":
                    found = self.resolve(include_path(arguments), os.path.dirname(path))
                    if found is None:
                        self.missing.append(include_path(arguments))
                    else:
                        self.source(found)
                elif directive in ("binclude", "incbin"):
                    self.binary(arguments, os.path.dirname(path))
                elif directive in ("dc.b", "dc.w", "dc.l"):
                    if not self.constants({"b": 1, "w": 2, "l": 4}[directive[-1]], arguments):
                        self.in_code = True
                elif MNEMONIC.match(directive.split(".")[0]):
                    self.in_code = True
        self.depth -= 1


def join(root, main):
    """The Join of the disassembly in root whose top source file is main."""
    result = Join(root)
    result.source(os.path.join(root, main))
    result.write(b"")
    result.align()
    return result
