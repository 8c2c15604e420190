#!/bin/bash
# Rebuilds the palette fixtures in tests/fixtures from tests/fixtures/rom.
#
#   tools/make-fixtures.sh           ROM, manifest and raw CRAM dumps (byte for byte reproducible),
#                                    then checks the save states already in tests/fixtures
#   tools/make-fixtures.sh --states [blastem|mednafen]
#                                    also runs the ROM under Xvfb in blastem, mednafen or (no word)
#                                    both, and saves new states: blastem's palettes.state, palettes.gs0
#                                    and screenshot palettes.png; mednafen's palettes.mc0
#   tools/make-fixtures.sh --check   changes nothing: rebuilds in a scratch folder, fails unless the
#                                    result equals the files in tests/fixtures, then checks the states
#
# Needs binutils-m68k-linux-gnu and python3; --states also needs xvfb, xdotool and the emulators
# (blastem, mednafen).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$here/tests/fixtures

# Assembles the ROM and writes it, the manifest and the raw dumps into $1.
build_rom() {
    m68k-linux-gnu-as -m68000 --register-prefix-optional -o "$work/palettes.o" "$fixtures/rom/palettes.s"
    m68k-linux-gnu-ld -T "$fixtures/rom/palettes.ld" -o "$work/palettes.elf" "$work/palettes.o"
    m68k-linux-gnu-objcopy -O binary "$work/palettes.elf" "$work/palettes.raw"
    m68k-linux-gnu-nm -n "$work/palettes.elf" >"$work/symbols.txt"
    python3 "$here/tools/fixture_rom.py" "$work/palettes.raw" "$work/symbols.txt" "$1"
}

# Fails unless a fresh build equals what is kept in tests/fixtures.
check_rebuild() {
    mkdir -p "$work/rebuilt"
    build_rom "$work/rebuilt"
    local file status=0
    for file in "$work"/rebuilt/*; do
        if ! cmp -s "$file" "$fixtures/$(basename "$file")"; then
            echo "make-fixtures: tests/fixtures/$(basename "$file") differs from a rebuild" >&2
            status=1
        fi
    done
    return $status
}

# Prints the first file matching the glob $1 once it exists and has had time to
# be written; waits at most $2 seconds.
wait_for() {
    local tries=$(($2 * 10)) file
    while ((tries-- > 0)); do
        for file in $1; do
            if [[ -s $file ]]; then
                sleep 0.5
                echo "$file"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "make-fixtures: the emulator wrote no $1" >&2
    return 1
}

# Runs inside Xvfb: starts blastem on the ROM with a scratch HOME whose config
# picks the state format ($1: native or gst), takes a screenshot once the
# swatches are up, saves a state and copies both to $2 (a directory).
capture_inside_x() {
    local format=$1 work=$2 home=$2/home-$1 out=$2/states
    mkdir -p "$home/.config/blastem"
    sed -e "s/^\(\s*state_format\) .*/\1 $format/" -e "s|^\(\s*screenshot_path\) .*|\1 $home/shots|" \
        /etc/blastem/default.cfg >"$home/.config/blastem/blastem.cfg"
    mkdir -p "$home/shots"
    HOME=$home SDL_AUDIODRIVER=dummy /usr/games/blastem -g "$fixtures/palettes.bin" >"$work/blastem-$format.log" 2>&1 &
    local pid=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name BlastEm | head -n 1)
    # The ROM loads CRAM within its first frame; a second is dozens of frames.
    sleep 2
    xdotool key --window "$window" p
    local shot state
    shot=$(wait_for "$home/shots/*.png" 10)
    xdotool key --window "$window" grave
    state=$(wait_for "$home/.local/share/blastem/palettes/quicksave.*" 10)
    kill "$pid"
    wait "$pid" || true
    cp "$state" "$out/"
    cp "$shot" "$out/screenshot-$format.png"
}

# Runs inside Xvfb: starts mednafen's Mega Drive module on the ROM with a scratch base
# directory (MEDNAFEN_HOME), sound off and the software video driver (Xvfb has no GL),
# saves a state to slot 0 with F5 once the swatches are up and copies it to $1/states.
capture_mednafen_inside_x() {
    local work=$1 home=$1/home-mednafen
    mkdir -p "$home"
    MEDNAFEN_HOME=$home HOME=$home SDL_AUDIODRIVER=dummy /usr/games/mednafen -sound 0 -video.driver softfb \
        -force_module md "$fixtures/palettes.bin" >"$work/mednafen.log" 2>&1 &
    local pid=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --class mednafen | head -n 1)
    # The ROM loads CRAM within its first frame; a second is dozens of frames.
    sleep 2
    xdotool key --window "$window" F5
    local state
    state=$(wait_for "$home/mcs/palettes.*.mc0" 10)
    kill "$pid"
    wait "$pid" || true
    cp "$state" "$work/states/palettes.mc0"
}

capture_states() {
    local which=${1:-both}
    mkdir -p "$work/states"
    if [[ $which == both || $which == mednafen ]]; then
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-x mednafen "$work"
        cp "$work/states/palettes.mc0" "$fixtures/palettes.mc0"
    fi
    [[ $which == both || $which == blastem ]] || return 0
    for format in native gst; do
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-x "$format" "$work"
    done
    cp "$work/states/quicksave.state" "$fixtures/palettes.state"
    cp "$work/states/quicksave.gst" "$fixtures/palettes.gs0"
    cp "$work/states/screenshot-native.png" "$fixtures/palettes.png"
    cmp -s "$work/states/screenshot-native.png" "$work/states/screenshot-gst.png" ||
        echo "make-fixtures: note: the two runs' screenshots differ" >&2
}

if [[ ${1:-} == --inside-x ]]; then
    if [[ $2 == mednafen ]]; then
        capture_mednafen_inside_x "$3"
    else
        capture_inside_x "$2" "$3"
    fi
    exit
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case ${1:-} in
--check) check_rebuild ;;
--states)
    case ${2:-both} in
    both | blastem | mednafen) ;;
    *)
        echo "usage: tools/make-fixtures.sh --states [blastem|mednafen]" >&2
        exit 2
        ;;
    esac
    build_rom "$fixtures"
    capture_states "${2:-both}"
    ;;
"") build_rom "$fixtures" ;;
*)
    echo "usage: tools/make-fixtures.sh [--states [blastem|mednafen] | --check]" >&2
    exit 2
    ;;
esac
python3 "$here/tools/fixture_states.py" "$fixtures"
