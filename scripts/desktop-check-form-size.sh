#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager, opens the item form and maximizes it inside the
# frame, restores it, drags its corner larger and smaller, and reopens it at the size it was left at. After
# each, from the program's account of its windows (VARIDA_DESKTOP_STATE): every control lies inside the form,
# OK, Cancel and Help keep their distance from its bottom-right corner, the entries and the body grow with
# it, the toolbar stays put, and nothing is below its designed size. Screenshots go to OUTDIR.
# Usage: scripts/desktop-check-form-size.sh PROGRAM [OUTDIR]
set -euo pipefail

program=$(realpath "$1")
out=$(realpath -m "${2:-desktop-check-form-size}")
mkdir -p "$out"
rm -f "$out"/form-size-*.png
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "form size desktop check" Xvfb openbox xdotool import
start_desktop
export XDG_CONFIG_HOME=$work/config
export VARIDA_DESKTOP_STATE=$work/state.txt
form='Record Will Be Added'

fail() { check_failed "form size desktop check" "$out/form-size-failed.png" "$@"; }

# place_of place|control [controlN]: "X Y W H" of the form on the screen, or of one of its controls.
place_of() {
    grep -F "$1 \"$form\" ${2:+$2 }" "$work/state.txt" | head -n 1 | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }'
}

# measures: the form's size and, for the controls that follow it, their distances from its corners, one
# "name value" a line: OK, Cancel and Help from the bottom-right corner, the toolbar's Find button from the
# "ID:" at the top left, the right margins of the sheet, the keywords and the subject, the body's right and bottom
# margins, and the sizes of the body and the subject.
measures() {
    local control
    read -r fx fy fw fh <<<"$(place_of place)"
    echo "width $fw"
    echo "height $fh"
    for control in control37 control38 control39; do
        read -r x y w h <<<"$(place_of control "$control")"
        echo "$control-right $((fx + fw - x - w))"
        echo "$control-bottom $((fy + fh - y - h))"
    done
    read -r x y _ _ <<<"$(place_of control control13)"
    read -r ix iy _ _ <<<"$(place_of control control3)"
    echo "find-left $((x - ix))"
    echo "find-top $((y - iy))"
    for control in control1 control6 control8 control11; do
        read -r x y w h <<<"$(place_of control "$control")"
        echo "$control-right $((fx + fw - x - w))"
    done
    read -r x y w h <<<"$(place_of control control11)"
    echo "control11-bottom $((fy + fh - y - h))"
    echo "body-width $w"
    echo "body-height $h"
    read -r _ _ w _ <<<"$(place_of control control8)"
    echo "subject-width $w"
}

# inside WHEN: every control the form shows lies wholly inside it.
inside() {
    read -r fx fy fw fh <<<"$(place_of place)"
    grep -F "control \"$form\" " "$work/state.txt" | awk -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" '
        { x = $(NF-3); y = $(NF-2); w = $(NF-1); h = $NF; name = $(NF-4)
          if (x < fx || y < fy || x + w > fx + fw || y + h > fy + fh) { print name " at " x " " y " " w " " h; bad = 1 } }
        END { exit bad }' || fail "controls lie outside the form $1 (above; the form is at $fx $fy $fw $fh)"
}

# laid_out NAME WHEN: waits until the form is laid out for its size as it was at its designed size (within the
# 4 pixels of the frame that a maximized window goes without), checks that its controls lie inside it and takes a screenshot.
laid_out() {
    local now=
    for _ in $(seq 1 50); do
        now=$(measures)
        awk -v designed="$designed" 'BEGIN {
                n = split(designed, lines, "\n")
                for (i = 1; i <= n; i++) { split(lines[i], f, " "); want[f[1]] = f[2] } }
            { d = $2 - want[$1]; if (d < 0) d = -d
              grow = $1 ~ /width|height/
              if ((grow && $2 < want[$1]) || (!grow && d > 4)) bad = 1 }
            END { exit bad }' <<<"$now" && break
        now="not laid out: $now"
        sleep 0.1
    done
    [[ "$now" != not* ]] || fail "the form is not laid out for its size $2; designed:
$designed
now: ${now#not laid out: }"
    inside "$2"
    sleep 0.3
    import -window root "$out/form-size-$1.png"
}

# drag_corner DX DY: drags the form's bottom-right corner by DX, DY pixels in steps, as a hand does.
drag_corner() {
    read -r fx fy fw fh <<<"$(place_of place)"
    # The sub-window notices the corner under the pointer as the pointer comes to it.
    xdotool mousemove $((fx + fw - 30)) $((fy + fh - 30))
    sleep 0.2
    xdotool mousemove $((fx + fw - 2)) $((fy + fh - 2))
    sleep 0.3
    xdotool mousedown 1
    for step in $(seq 1 10); do
        xdotool mousemove $((fx + fw - 2 + step * $1 / 10)) $((fy + fh - 2 + step * $2 / 10))
        sleep 0.05
    done
    sleep 0.3
    import -window root "$out/form-size-dragging.png"
    xdotool mouseup 1
    sleep 0.5
}

# drag_to W H [ASKED-W ASKED-H]: drags the corner until the form is W x H on the screen, asking for
# ASKED-W x ASKED-H (default W x H); a busy desktop can miss the press on the corner, so it tries three times.
drag_to() {
    local attempt fx fy fw fh
    for attempt in 1 2 3; do
        read -r fx fy fw fh <<<"$(place_of place)"
        drag_corner $((${3:-$1} - fw)) $((${4:-$2} - fh))
        state_shows "^place \"$form\" [0-9]+ [0-9]+ $1 $2$" && return 0
    done
    fail "the form did not come to $1 x $2 when its corner was dragged"
}

open_form() {
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Varida 1.0$' | head -n 1)" 2>/dev/null || true
    xdotool key alt+i
    wait_state "^window \"$form\" "
    wait_state "^control \"$form\" control39 "
    sleep 0.5
}

# close_form: Cancel on the untouched form, which closes it without a question.
close_form() {
    read -r x y w h <<<"$(place_of control control38)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    for _ in $(seq 1 50); do
        grep -q "^window \"$form\" " "$work/state.txt" || return 0
        sleep 0.1
    done
    fail "Cancel did not close the form"
}

cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!
wait_state '^top "Varida 1.0" '
wait_state '^window "Browse KnowledgeBase Items" '
frame=$(xdotool search --onlyvisible --name '^Varida 1.0$' | head -n 1)
# A frame larger than the form, so that maximized the form grows.
xdotool windowmove --sync "$frame" 0 0 2>/dev/null || true
xdotool windowsize --sync "$frame" 1270 1000 2>/dev/null || true
sleep 1

open_form
# The form to the area's top-left corner by its title bar, so that it has room to grow.
read -r fx fy fw _ <<<"$(place_of place)"
xdotool mousemove $((fx + fw / 2 - 20)) $((fy + 12))
sleep 0.2
xdotool mousemove $((fx + fw / 2)) $((fy + 10))
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove $((fx + fw / 2 - step * fx / 10)) $((fy + 10 + step * 10))
    sleep 0.05
done
xdotool mousemove $((fw / 2)) $((fy + 10))
sleep 0.3
xdotool mouseup 1
wait_state "^window \"$form\" 0 0 "
sleep 0.5
designed=$(measures)
read -r _ _ designed_w designed_h <<<"$(place_of place)"
inside "at its designed size"
import -window root "$out/form-size-designed.png"

# Maximized inside the frame by a double click on its title bar.
read -r fx fy fw _ <<<"$(place_of place)"
xdotool mousemove $((fx + fw / 2)) $((fy + 10)) click --repeat 2 --delay 80 1
read -r area_w area_h <<<"$(grep '^area ' "$work/state.txt" | awk '{ print $2, $3 }')"
wait_state "^window \"$form\" 0 0 $area_w $area_h inside"
laid_out maximized "maximized"

# Restored by the middle button at the right end of the frame's menu bar.
read -r tx ty tw _ <<<"$(grep -E '^top "Varida 1.0' "$work/state.txt" | head -n 1 | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')"
xdotool mousemove $((tx + tw - 32)) $((ty + 9)) click 1
wait_state "^window \"$form\" [0-9]+ [0-9]+ $designed_w $designed_h inside"
laid_out restored "restored"

drag_to $((designed_w + 200)) $((designed_h + 150))
laid_out larger "dragged larger"

drag_to $((designed_w + 80)) $((designed_h + 60))
laid_out smaller "dragged smaller"

# Reopened at the size it was left at, then dragged below its designed size, which it keeps.
close_form
open_form
wait_state "^place \"$form\" [0-9]+ [0-9]+ $((designed_w + 80)) $((designed_h + 60))$"
laid_out reopened "reopened at the size it was left at"
drag_to "$designed_w" "$designed_h" $((designed_w - 220)) $((designed_h - 240))
laid_out smallest "dragged below its designed size"

close_form
exit_through_menu
no_thread_warnings "$work/program.log" || fail "the program used a Qt object off the GUI thread (above)"
echo "form size desktop check passed; screenshots in $out/form-size-*.png"
