#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager and fifteen items, opens a second browse,
# deletes item 10 there, and double-clicks (80 ms, then 150 ms between the clicks) item 10's row in the
# first browse, which is not the active one. The first click makes that browse active; the user must get
# "Item 10 was deleted in another window", never the form of the item that took row 10 after a reload.
# The account of the windows (VARIDA_DESKTOP_STATE) tells what opened; screenshots go to OUTDIR.
# Usage: scripts/desktop-check-stale-click.sh PROGRAM [OUTDIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "$1")
out=$(realpath -m "${2:-.}")
source "$root/scripts/desktop-session.sh"
require_tools "stale click desktop check" Xvfb openbox xdotool import
mkdir -p "$out"
start_desktop
export XDG_CONFIG_HOME=$work/config
export VARIDA_DESKTOP_STATE=$work/state.txt
browse="Browse KnowledgeBase Items"

fail() { check_failed "stale click desktop check" "$out/stale-click-failed.png" "$@"; }

# Fifteen items, added through the program's own form on its test desktop, in a fresh folder for each round.
scenario=$(dirname "$program")/varida-scenario
[[ -x "$scenario" ]] || fail "no $scenario beside the program"
{
    echo "window \"$browse\""
    for item in $(seq 1 15); do
        printf 'click ?INSERT:2\nwindow "Record Will Be Added"\ntype ?ZOR:SUBJECT "Subject %s"\nclick ?OK\n' "$item"
        printf 'window "%s"\n' "$browse"
    done
} >"$work/seed.txt"

# Row 10's middle in a list whose control line is given: the header is 20 pixels, rows 16.
row10() { awk '{ print $(NF-3) + 40, $(NF-2) + 20 + 9 * 16 + 8 }'; }

for gap in 80 150; do
    mkdir "$work/round-$gap"
    cd "$work/round-$gap"
    XDG_CONFIG_HOME=$work/seed-config "$scenario" "$work/seed.txt" >"$work/seed.log" 2>&1 ||
        fail "adding the items failed: $(tail -n 5 "$work/seed.log")"
    rm -f "$work/state.txt"
    "$program" >"$work/program.log" 2>&1 &
    pid=$!
    state_shows "^control \"$browse\" control1 " || fail "the browse did not appear"
    sleep 1
    # A second browse through the File menu's first item; the frame places it to the right of the first and
    # in front of it.
    read -r mx my mw mh <<<"$(grep '^menu "&File" ' "$work/state.txt" | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')"
    for _ in 1 2 3; do
        xdotool mousemove $((mx + mw / 2)) $((my + mh / 2)) click 1
        sleep 0.5
        xdotool mousemove $((mx + 40)) $((my + mh + 12)) click 1
        for _ in $(seq 1 30); do
            (($(grep -c "^control \"$browse\" control1 " "$work/state.txt") == 2)) && break 2
            sleep 0.1
        done
    done
    (($(grep -c "^control \"$browse\" control1 " "$work/state.txt") == 2)) || fail "no second browse"
    sleep 0.5
    read -r x1 y1 <<<"$(grep "^control \"$browse\" control1 " "$work/state.txt" | sort -n -k4 | head -n 1 | row10)"
    read -r x2 y2 <<<"$(grep "^control \"$browse\" control1 " "$work/state.txt" | sort -n -k4 | tail -n 1 | row10)"
    ((x1 + 40 < x2 - 40)) || fail "the second browse covers the first one's row"
    # Item 10 deleted in the second browse: its row, Delete, and Yes to the question.
    xdotool mousemove "$x2" "$y2" click 1
    sleep 0.5
    xdotool key alt+d
    state_shows '^top "Confirm Delete"' || fail "Delete did not ask"
    xdotool key alt+y
    sleep 1
    grep -q '^top "Confirm Delete"' "$work/state.txt" && fail "the question stayed"
    # The double click on item 10's row in the first browse, the inactive one.
    xdotool mousemove "$x1" "$y1"
    sleep 0.5
    xdotool click --repeat 2 --delay "$gap" 1
    sleep 2
    import -window root "$out/stale-click-${gap}ms.png"
    if grep -q '^window "Record Will Be Changed"' "$work/state.txt"; then
        fail "a double click with $gap ms between the clicks opened a change form, though item 10 is gone"
    fi
    grep -q '^top "Record Deleted"' "$work/state.txt" ||
        fail "a double click with $gap ms between the clicks did not say that item 10 was deleted"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    no_thread_warnings "$work/program.log" || fail "the program used a Qt object off the GUI thread (above)"
done
echo "stale click desktop check passed; screenshots in $out/stale-click-*.png"
