#!/usr/bin/env bash
# The floors of the source tree, read from the include lines alone: the core
# stands on nothing of ours but itself and knows no Qt; the command line
# stands on the core; the platform layer knows nothing of the window or the
# command line. Prints each include that breaks a floor and fails.
set -euo pipefail
src=${1:?usage: check.sh SRC_DIR}
status=0
breaks() { # folder, pattern of forbidden includes, what the rule is
    local hits
    hits=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.inc' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$src/$1" || true)
    if [ -n "$hits" ]; then
        printf '%s\n%s\n' "$3" "$hits"
        status=1
    fi
}
breaks core 'window/|platform/|cli/|Q[A-Za-z]*[>/"]|Qt[A-Za-z]*/' "the core includes the window, the platform layer, the command line or Qt:"
breaks cli 'window/|platform/|Q[A-Za-z]*[>/"]|Qt[A-Za-z]*/' "the command line includes the window, the platform layer or Qt:"
breaks platform 'window/|cli/' "the platform layer includes the window or the command line:"
exit $status
