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
# palette/Title.bin, art/palettes/x.bin, title_pal.bin, pal_font.bin, x.pal: files of colours by name.
PALETTE_PATH = re.compile(r"palette|\.pal$|(^|[/_. -])pal([/_. -]|\d|$)", re.I)
# Pal_Title, pal_general, palette_l1_day, SegaPal: a name that says it holds colours. Code under
# such names (Palette_to_VRAM, PalCycle_GHZ) is passed over because what follows is not data.
PALETTE_NAME = re.compile(r"(?i:(^|_)pal(ette)?)($|_|[A-Z0-9])|[a-z]Pal$")
LABEL = re.compile(r"^([A-Za-z_][\w.]*):?(?=\s|$)|^\s+([A-Za-z_][\w.]*):")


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


def spare_bits(data):
    """How many words of a palette file use bits the video chip ignores (Kid Chameleon keeps 4-bit
    levels such as $0ACF; Sonic 3's water palettes hold $0CB8), or None when the file is not whole
    12-bit words and so no palette."""
    if len(data) < 2 or len(data) % 2:
        return None
    values = [data[i] << 8 | data[i + 1] for i in range(0, len(data), 2)]
    if any(v & 0xF000 for v in values):
        return None
    return sum(1 for v in values if v & 0x0111)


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


def folded(base, path):
    """base/path found with any letter case: sources written on DOS name files in their own case."""
    here = base
    for part in os.path.normpath(path).split(os.sep):
        if part in ("", "."):
            continue
        if part == "..":
            here = os.path.dirname(here)
            continue
        try:
            names = os.listdir(here)
        except OSError:
            return None
        match = next((n for n in names if n.lower() == part.lower()), None)
        if match is None:
            return None
        here = os.path.join(here, match)
    return here if os.path.isfile(here) else None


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
        self.label, self.label_at = None, -1  # the last label and where it stood
        self.inline = None  # a palette-named label over dc words, while its words come
        self.main_dir = root
        self.includers = {}  # macro name: (include directive, which argument names the file)

    def resolve(self, path, including_dir):
        # Paths are written from the top folder, the including file's, or the folder the
        # assembler ran in (the top source file's).
        bases = (self.root, including_dir, self.main_dir)
        for base in bases:
            candidate = os.path.normpath(os.path.join(base, path))
            if os.path.isfile(candidate):
                return candidate
        for base in bases:
            candidate = folded(base, path)
            if candidate:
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
            spare = spare_bits(data)
            if spare is not None:
                label = self.label if self.label_at == len(self.image) else None
                self.palettes.append(dict({"offset": len(self.image), "length": len(data) // 2, "file": relative,
                                           "label": label}, **({"spare_bits": spare} if spare else {})))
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
        if self.inline is not None and self.inline["offset"] is None:
            self.inline["offset"] = len(self.image)
        self.write(b"".join((v & ((1 << (8 * size)) - 1)).to_bytes(size, "big") for v in values))
        return True

    def close_inline(self):
        """Ends the inline palette under way: kept when its words are all colours."""
        inline, self.inline = self.inline, None
        if inline is None or inline["offset"] is None:
            return
        data = bytes(self.image[inline["offset"] :])
        if inline["offset"] % 2 == 0 and len(data) >= 4 and colour_words(data):
            self.palettes.append({"offset": inline["offset"], "length": len(data) // 2, "file": inline["file"],
                                  "label": inline["label"], "how": "join, inline words under the label"})

    def labelled(self, label, path):
        self.close_inline()
        self.label, self.label_at = label, len(self.image)
        if PALETTE_NAME.search(label):
            self.inline = {"offset": None, "label": label, "file": os.path.relpath(path, self.root)}

    def source(self, path):
        if self.depth > 40:
            raise ValueError("includes nest too deeply at " + path)
        self.depth += 1
        macro = None  # (name, parameter names) of the macro being defined
        with open(path, encoding="latin-1") as lines:
            for line in lines:
                directive, arguments = split_statement(line)
                label = LABEL.match(COMMENT.sub("", line))
                if label and macro is None and directive not in ("macro", "equ", "=", "set"):
                    self.labelled(label.group(1) or label.group(2), path)
                if directive is None:
                    continue
                if directive not in ("dc.b", "dc.w") or macro is not None:
                    self.close_inline()
                if directive == "macro":
                    macro = macro_head(line)
                elif directive in ("endm", "endmacro"):
                    macro = None
                elif macro is not None:
                    self.learn(macro, directive, arguments)
                elif directive in self.includers:
                    kind, index = self.includers[directive]
                    parts = arguments.split(",")
                    if index < len(parts):
                        self.included(kind, parts[index].strip(), path)
                elif directive in ("include", "binclude", "incbin"):
                    self.included(directive, arguments, path)
                elif directive in ("dc.b", "dc.w", "dc.l"):
                    if not self.constants({"b": 1, "w": 2, "l": 4}[directive[-1]], arguments):
                        self.in_code = True
                        self.close_inline()
                elif MNEMONIC.match(directive.split(".")[0]):
                    self.in_code = True
        self.depth -= 1

    def included(self, directive, arguments, path):
        if directive == "include":
            found = self.resolve(include_path(arguments), os.path.dirname(path))
            if found is None:
                self.missing.append(include_path(arguments))
            else:
                self.source(found)
        else:
            self.binary(arguments, os.path.dirname(path))

    def learn(self, macro, directive, arguments):
        """Notes a macro whose body includes the file one of its parameters names (INCLUDE_ASSET path)."""
        if directive not in ("include", "binclude", "incbin"):
            return
        name, parameters = macro
        named = include_path(arguments).lstrip("/")  # include_path turned its backslash round
        for index, parameter in enumerate(parameters):
            if named.lower() in (parameter.lower(), str(index + 1)):
                self.includers[name] = (directive, index)


def macro_head(line):
    """(name, parameter names) of "NAME: macro a,b" or "NAME macro a,b"; the name lowercased."""
    code = COMMENT.sub("", line).strip()
    words = code.replace(":", " ", 1).split(None, 2)
    if len(words) >= 2 and words[1].lower() == "macro":
        parameters = words[2].split(",") if len(words) > 2 else []
        return words[0].lower(), [p.strip() for p in parameters]
    return "", []


def join(root, main):
    """The Join of the disassembly in root whose top source file is main."""
    result = Join(root)
    result.main_dir = os.path.dirname(os.path.join(root, main))
    result.source(os.path.join(root, main))
    result.close_inline()
    result.write(b"")
    result.align()
    return result
