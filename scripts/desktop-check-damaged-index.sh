#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager, as a user would, on two data files:
# - one whose index of item numbers is damaged (SQLite's integrity check names it): within seconds the browse
#   shows the items, File > Exit ends the program, and the file is whole again afterwards;
# - one of an older version, large enough that its update shows the progress window for seconds: while the
#   update runs, File > Exit, Alt+F4 and the frame's close box each end the program within seconds without a
#   message, and the older file stays byte for byte.
# What the program shows comes from its account of its windows (VARIDA_DESKTOP_STATE); screenshots go to
# FOLDER.
# Usage: scripts/desktop-check-damaged-index.sh PROGRAM [FOLDER]
set -euo pipefail

program=$(realpath "$1")
out=$(realpath -m "${2:-desktop-check-damaged-index}")
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "damaged index desktop check" Xvfb xdotool openbox import cmp
# The test tool that writes, damages and checks data files, in the same build tree as the program.
writer=$(dirname "$program")/../tests/app/varida-test-item-writer
start_desktop
export XDG_CONFIG_HOME=$work/config
browse='Browse KnowledgeBase Items'
# Enough items that the update of a version-1 file runs for seconds, on a fast machine too.
older_items=12000
folder=
road=

fail() { check_failed "damaged index desktop check${road:+ ($road)}" "$out/damaged-index-failed.png" "$@"; }

# start_in FOLDER: starts the program in that folder, on the Varida.sqlite3 there.
start_in() {
    folder=$1
    export VARIDA_DESKTOP_STATE=$folder/state.txt
    program_log=$folder/program.log
    (cd "$folder" && exec "$program" >"$program_log" 2>&1) &
    pid=$!
}


[[ -x "$writer" ]] || fail "no test tool $writer beside the program's build"

# A file whose index of item numbers is damaged.
mkdir -p "$work/damaged"
"$writer" write-file "$work/damaged/Varida.sqlite3" 3 1200 || fail "cannot write the data file"
"$writer" damage-count-index "$work/damaged/Varida.sqlite3" || fail "cannot damage the index"
integrity=$("$writer" integrity "$work/damaged/Varida.sqlite3")
[[ "$integrity" == *"missing from index Varida_count"* ]] || fail "the index is not damaged: $integrity"
road="damaged index"
start_in "$work/damaged"
wait_state '^top "Varida 1.0'
wait_state "^list \"$browse\" control1 \"1\" " 100
sleep 0.5
import -window root "$out/damaged-index-browse.png"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Varida 1.0" | head -n 1)" 2>/dev/null || true
exit_through_menu
no_thread_warnings "$program_log" || fail "the program used a Qt object off the GUI thread (above)"
integrity=$("$writer" integrity "$work/damaged/Varida.sqlite3")
[[ "$integrity" == "ok" ]] || fail "after the program the file is still damaged: $integrity"

# A file of version 1, whose update the user ends each way while it runs.
"$writer" write-file "$work/older.sqlite3" 1 "$older_items" || fail "cannot write the older data file"
for road in "File > Exit" "Alt+F4" "close box"; do
    shot=$(tr ' >+' '---' <<<"$road" | tr -s '-' | tr '[:upper:]' '[:lower:]')
    mkdir -p "$work/$shot"
    cp "$work/older.sqlite3" "$work/$shot/Varida.sqlite3"
    start_in "$work/$shot"
    # The update's window, the frame and the browse that waits for the file.
    wait_state '^top "Varida" ' 150
    wait_state '^top "Varida 1.0' 50
    sleep 0.5
    grep -q '^top "Varida" ' "$folder/state.txt" ||
        fail "the update ended before the close: write more items (older_items)"
    grep -q '^focus "Varida" ' "$folder/state.txt" && fail "the update's window took the keyboard"
    import -window root "$out/damaged-index-update-$shot.png"
    case $road in
    "File > Exit")
        xdotool key alt+f
        sleep 0.5
        xdotool key x
        ;;
    "Alt+F4")
        # To whatever window the desktop gave the keyboard.
        xdotool key alt+F4
        ;;
    "close box")
        # Openbox's close button at the right end of the frame's caption bar, just above its client area.
        read -r fx fy fw _ <<<"$(grep '^top "Varida 1.0' "$folder/state.txt" | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')"
        xdotool mousemove $((fx + fw - 11)) $((fy - 11)) click 1
        ;;
    esac
    program_ends "$road"
    no_thread_warnings "$program_log" || fail "the program used a Qt object off the GUI thread (above)"
    cmp -s "$work/older.sqlite3" "$folder/Varida.sqlite3" || fail "the older file changed"
done
road=

echo "damaged index desktop check passed; screenshots in $out/damaged-index-*.png"
