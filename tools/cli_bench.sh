#!/usr/bin/env bash
# End-to-end measures of cromlet-cli on a 1 GiB file in the page cache:
# `scan` against `cat FILE > /dev/null` (hyperfine), and the peak memory of
# `scan` over the program's empty start; on a 4 MiB ROM, `put` and
# `checksum --fix` against `cp` of the same file, and `patch` of two such ROMs
# against `cmp -l` of the pair. Prints one JSON object.
# Usage: tools/cli_bench.sh path/to/cromlet-cli out-folder [roundtrip]
# (with "roundtrip", only the 4 MiB measures)
set -euo pipefail
cli=$1
out=$2
only=${3:-}
mkdir -p "$out"

# The 4 MiB measures: the fixture ROM's first 16 KiB (header, palettes) and
# noise after it, its checksum wrong so that every --fix writes; each write
# starts from a fresh copy (hyperfine's --prepare, not timed). The writes
# flush the file to disk, as every save does, and cp does not: dd with
# conv=fsync is the copy that flushes too, reported beside it. CPU time
# (user + system) is reported as well, as wall time on a busy machine
# mostly measures waiting.
roundtrip() {
  local here rom edited work
  here=$(cd "$(dirname "$0")/.." && pwd)
  rom=$out/rt-4MiB.bin edited=$out/rt-edited.bin work=$out/rt-work.bin
  python3 - "$here/tests/fixtures/palettes.bin" "$rom" "$edited" "$out/rt-skin.s" <<'PY'
import random, sys
random.seed(5)
head = open(sys.argv[1], "rb").read()
rom = bytearray(head + bytes(random.getrandbits(8) for _ in range((4 << 20) - len(head))))
open(sys.argv[2], "wb").write(rom)
for at in (0x372, 0x1000, 0x200000, len(rom) - 2):  # a palette, and a few edits through the file
    rom[at:at + 2] = b"\x0e\xee"
open(sys.argv[3], "wb").write(rom)
open(sys.argv[4], "w").write("dc.w $0000,$0246,$048C,$06C2,$0808,$0A4E,$0C84,$0ECA,$0E00,$00E0,$000E,$0EEE,$0222,$0444,$0666,$0888\n")
PY
  hyperfine -N --warmup 3 --runs 30 --prepare "cp $rom $work" --export-json "$out/rt-write.json" \
    "cp $rom $out/rt-copy.bin" "dd if=$rom of=$out/rt-copy.bin bs=4M conv=fsync status=none" "$cli put $work 0x372 $out/rt-skin.s --fix-checksum" \
    "$cli checksum --fix $work" > /dev/null
  hyperfine -N -i --warmup 3 --runs 30 --export-json "$out/rt-patch.json" \
    "cmp -l $rom $edited" "$cli patch $rom $edited $out/rt.bps" "$cli patch $rom $edited $out/rt.ips" > /dev/null
  python3 - "$out/rt-write.json" "$out/rt-patch.json" <<'PY'
import json, sys
w = json.load(open(sys.argv[1]))["results"]
p = json.load(open(sys.argv[2]))["results"]
wall = lambda r: r["median"]
cpu = lambda r: r["user"] + r["system"]
print(json.dumps({"cp_s": wall(w[0]), "put_ratio": wall(w[2]) / wall(w[0]), "checksum_fix_ratio": wall(w[3]) / wall(w[0]),
                  "put_vs_flushed_copy": wall(w[2]) / wall(w[1]), "checksum_fix_vs_flushed_copy": wall(w[3]) / wall(w[1]),
                  "put_cpu_ratio": cpu(w[2]) / cpu(w[0]), "checksum_fix_cpu_ratio": cpu(w[3]) / cpu(w[0]),
                  "cmp_s": wall(p[0]), "patch_bps_ratio": wall(p[1]) / wall(p[0]), "patch_ips_ratio": wall(p[2]) / wall(p[0]),
                  "patch_bps_cpu_ratio": cpu(p[1]) / cpu(p[0]), "patch_ips_cpu_ratio": cpu(p[2]) / cpu(p[0])}))
PY
}
if [ "$only" = roundtrip ]; then
  roundtrip
  exit
fi
big=$out/cli-1GiB.bin
if [ ! -f "$big" ] || [ "$(stat -c %s "$big")" -ne $((1 << 30)) ]; then
  # 64 MiB of ROM-like bytes (code-like noise, sparse tiles, padding, palettes), repeated.
  python3 - "$out/cli-64MiB.bin" <<'PY'
import os, random, struct, sys
random.seed(3)
parts, size = [], 0
while size < 64 << 20:
    n = random.randrange(32, 4096)
    kind = random.randrange(10)
    if kind < 6:
        part = os.urandom(2 * n)
    elif kind < 8:
        part = struct.pack(">%dH" % n, *[0 if random.random() < 0.75 else random.getrandbits(16) & 0x0EEE for _ in range(n)])
    elif kind < 9:
        part = bytes(2 * n)
    else:
        part = struct.pack(">%dH" % n, *[(i % 16) * 0x22 & 0x0EEE for i in range(n)])
    parts.append(part)
    size += len(part)
open(sys.argv[1], "wb").write(b"".join(parts)[: 64 << 20])
PY
  for _ in $(seq 16); do cat "$out/cli-64MiB.bin"; done > "$big"
  rm -f "$out/cli-64MiB.bin"
fi
: > "$out/empty.bin"
cat "$big" > /dev/null  # into the page cache
hyperfine -N --warmup 2 --runs 10 --export-json "$out/cli-hyperfine.json" \
  "$cli scan $big --format csv --sort address" "cat $big" > /dev/null
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
full=$(peak "$cli" scan "$big" --format csv)
empty=$(peak "$cli" scan "$out/empty.bin" --format csv)
trip=$(roundtrip)
python3 - "$out/cli-hyperfine.json" "$full" "$empty" "$trip" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
scan, cat = runs[0]["median"], runs[1]["median"]
full, empty = int(sys.argv[2]), int(sys.argv[3])
print(json.dumps({"scan_s": scan, "cat_s": cat, "ratio": scan / cat,
                  "peak_kib": full, "empty_kib": empty, "over_empty_mib": (full - empty) / 1024,
                  **json.loads(sys.argv[4])}))
PY
