#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager, drags the item browse's border, maximizes and
# restores the browse inside the frame, and checks on screenshots that its controls followed each time (after
# the drag, which shows an outline while the button is held): the buttons keep their distance from the
# browse's bottom-right corner, and the maximized browse has its Help
# button at the frame's right side. Usage: scripts/desktop-resize-check.sh PROGRAM [SCREENSHOT-PREFIX]
set -euo pipefail

program=$(realpath "$1")
prefix=$(realpath -m "${2:-desktop-resize}")
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "desktop resize check" Xvfb xdotool xwininfo openbox import convert compare
start_desktop
export XDG_CONFIG_HOME=$work/config

fail() {
    echo "desktop resize check failed: $*" >&2
    cat "$work/program.log" >&2 || true
    exit 1
}

cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    xdotool search --name "Varida 1.0" >/dev/null 2>&1 && break
    sleep 0.1
done
frame=$(xdotool search --onlyvisible --name "Varida 1.0" | head -n 1)
[[ -n "$frame" ]] || fail "the frame did not appear"
# Room for the browse to grow, and the frame in front with the keyboard focus.
xdotool windowmove --sync "$frame" 0 0 2>/dev/null || true
xdotool windowsize --sync "$frame" 1270 1000 2>/dev/null || true
for _ in $(seq 1 50); do
    xdotool getwindowgeometry "$frame" | grep -q 'Geometry: 1270x1000' && break
    sleep 0.1
done
xdotool windowactivate --sync "$frame" 2>/dev/null || true
sleep 1.5

# The pixels of one column (1xN geometry) or row (Nx1) of a screenshot as "offset R G B" lines.
pixels() { # file geometry
    convert "$1" -crop "$2" -depth 8 txt:- |
        awk -F'[(),: ]+' -v column="${2%%x*}" 'NR > 1 { print (column == 1 ? $2 : $1), $3, $4, $5 }'
}

# The browse's title bar is the strongly blue one; its right end and the first row below the browse that is
# the frame's empty background give the browse's bottom-right corner, printed as "X Y".
corner() { # file
    local file=$1 top right bottom background
    top=$(pixels "$file" 1x600+60+0 | awk '$4 - $2 > 120 && !found { print $1; found = 1 }')
    [[ -n "$top" ]] || return 1
    right=$(pixels "$file" "1270x1+0+$((top + 4))" | awk '$4 - $2 > 120 { last = $1 } END { print last }')
    background=$(pixels "$file" 1x1+1260+900 | awk '{ print $2, $3, $4 }')
    bottom=$(pixels "$file" "1x$((990 - top))+$((right - 3))+$top" |
        awk -v bg="$background" -v top="$top" '($2 " " $3 " " $4) == bg && !found { print top + $1; found = 1 }')
    [[ -n "$bottom" ]] || return 1
    echo "$right $bottom"
}

# The buttons above and left of the corner (Insert, Change, Delete, Close, Help) as a picture.
buttons() { # file x y out
    convert "$1" -crop "236x70+$(($2 - 250))+$(($3 - 170))" +repage "$4"
}

same() { # a b
    [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" == "0" ]]
}

import -window root "$prefix-designed.png"
read -r x0 y0 < <(corner "$prefix-designed.png") || fail "the browse was not found on the screen"
buttons "$prefix-designed.png" "$x0" "$y0" "$work/designed.png"

# Drag the bottom-right corner 100 pixels right and 150 down, in steps as a hand does.
xdotool mousemove $((x0 - 2)) $((y0 - 2))
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove $((x0 - 2 + step * 10)) $((y0 - 2 + step * 15))
    sleep 0.05
done
sleep 0.3
# The program switches whole-window dragging off while it runs: the drag shows an outline, and the browse
# takes its new size when the button is released.
import -window root "$prefix-dragging.png"
xdotool mouseup 1
sleep 1
import -window root "$prefix-dragged.png"
read -r x1 y1 < <(corner "$prefix-dragged.png") || fail "the browse was not found after the drag"
((x1 > x0 + 50 && y1 > y0 + 50)) || fail "the browse did not grow (corner $x0,$y0 then $x1,$y1)"
buttons "$prefix-dragged.png" "$x1" "$y1" "$work/dragged.png"
same "$work/designed.png" "$work/dragged.png" || fail "the buttons did not follow the dragged corner"

# Maximize inside the frame (a double click on the title bar), then restore the same way.
xdotool mousemove $((x1 - 300)) $((y1 - 200))
read -r title < <(pixels "$prefix-dragged.png" 1x600+60+0 | awk '$4 - $2 > 120 && !found { print $1; found = 1 }')
xdotool mousemove $((x1 - 300)) $((title + 8)) click 1
sleep 0.5
xdotool click --repeat 2 --delay 80 1
sleep 1.5
import -window root "$prefix-maximized.png"
read -r fx fy < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
convert "$work/designed.png" -crop 68x20+164+46 +repage "$work/help.png"
convert "$prefix-maximized.png" -crop 400x300+$((fx + 870))+$((fy + 1000 - 350)) +repage "$work/bottom-right.png"
found=$(compare -metric AE -subimage-search "$work/bottom-right.png" "$work/help.png" null: 2>&1 | tail -n 1 || true)
[[ "$found" == 0\ @* ]] || fail "the maximized browse has no Help button at the frame's bottom right ($found)"

# The maximized browse's restore button is the middle one at the right end of the frame's menu bar.
xdotool mousemove $((fx + 1270 - 32)) $((fy + 9)) click 1
sleep 1.5
import -window root "$prefix-restored.png"
read -r x2 y2 < <(corner "$prefix-restored.png") || fail "the browse was not found after restoring it"
buttons "$prefix-restored.png" "$x2" "$y2" "$work/restored.png"
same "$work/designed.png" "$work/restored.png" || fail "the buttons were not laid out again after restoring"

exit_through_menu
echo "desktop resize check passed; screenshots in $prefix-*.png"
