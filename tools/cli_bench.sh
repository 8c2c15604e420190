#!/usr/bin/env bash
# End-to-end measures of cromlet-cli on a 1 GiB file in the page cache:
# `scan` against `cat FILE > /dev/null` (hyperfine), and the peak memory of
# `scan` over the program's empty start. Prints one JSON object.
# Usage: tools/cli_bench.sh path/to/cromlet-cli out-folder
set -euo pipefail
cli=$1
out=$2
mkdir -p "$out"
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
python3 - "$out/cli-hyperfine.json" "$full" "$empty" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
scan, cat = runs[0]["median"], runs[1]["median"]
full, empty = int(sys.argv[2]), int(sys.argv[3])
print(json.dumps({"scan_s": scan, "cat_s": cat, "ratio": scan / cat,
                  "peak_kib": full, "empty_kib": empty, "over_empty_mib": (full - empty) / 1024}))
PY
