#!/bin/sh
# Compares what two cromlet-cli binaries print for `scan` on the given files,
# under each output form, and says which differ. For checking that a change
# meant only for speed leaves every row as it was.
# usage: tools/scan-compare.sh OLD_CLI NEW_CLI FILE...
set -u
old=$1 new=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0 checked=0
for file in "$@"; do
    for opts in "" "--palettes" "--format json" "--format csv" "--sort score" "--sort address" \
        "--runs" "--odd" "--little-endian" "--palettes --format json --sort address" "--min 1"; do
        # shellcheck disable=SC2086
        "$old" scan $opts "$file" >"$tmp/old" 2>"$tmp/old.err"
        o=$?
        # shellcheck disable=SC2086
        "$new" scan $opts "$file" >"$tmp/new" 2>"$tmp/new.err"
        n=$?
        checked=$((checked + 1))
        # The same read from a pipe, which cannot be read again at an offset.
        if [ -z "$opts" ]; then
            "$old" scan - <"$file" >"$tmp/old.pipe" 2>&1
            "$new" scan - <"$file" >"$tmp/new.pipe" 2>&1
            checked=$((checked + 1))
            cmp -s "$tmp/old.pipe" "$tmp/new.pipe" || {
                echo "DIFFERS: scan - <$file"
                fail=1
            }
        fi
        if [ "$o" != "$n" ] || ! cmp -s "$tmp/old" "$tmp/new" || ! cmp -s "$tmp/old.err" "$tmp/new.err"; then
            echo "DIFFERS: scan $opts $file (exit $o vs $n)"
            fail=1
        fi
    done
done
echo "$checked outputs compared, $([ $fail = 0 ] && echo all identical || echo some differ)"
exit $fail
