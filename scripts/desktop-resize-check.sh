#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager, drags the item browse's border, maximizes and
# restores the browse inside the frame, and checks on screenshots that its controls followed each time (after
# the drag, which shows an outline while the button is held): the buttons keep their distance from the
# browse's bottom-right corner, and the maximized browse has its Help
# button at the frame's right side. Then, with forty items and from the program's account of its windows
# (VARIDA_DESKTOP_STATE): ten starts with the browse saved maximized, each laid out for its size; restoring it
# to a real size laid out again; the frame and the browse maximized and restored in both orders, each coming
# back to its place and size; a grown browse whose controls do not overlap; and the scroll bars of the list
# and of the item's body, whose thumb is at the top, moves down and ends at the bottom as the view scrolls.
# Usage: scripts/desktop-resize-check.sh PROGRAM [SCREENSHOT-PREFIX]
set -euo pipefail

program=$(realpath "$1")
prefix=$(realpath -m "${2:-desktop-resize}")
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "desktop resize check" Xvfb xdotool xwininfo openbox import convert compare
start_desktop
export XDG_CONFIG_HOME=$work/config
export VARIDA_DESKTOP_STATE=$work/state.txt

fail() { check_failed "desktop resize check" "$prefix-failed.png" "$@"; }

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

# ---- The browse in every state, read from the program's account of its windows ----------------------------

browse='Browse KnowledgeBase Items'

# place_of KIND "Caption" [controlN]: "X Y W H" of a top-level window, a window inside the frame, or a control.
place_of() {
    case $1 in
    top) grep -F "top \"$2\" " "$work/state.txt" | head -n 1 ;;
    place) grep -F "place \"$2\" " "$work/state.txt" | head -n 1 ;;
    control) grep -F "control \"$2\" $3 " "$work/state.txt" | head -n 1 ;;
    esac | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }'
}

# wait_no_state PATTERN: waits until no line matches.
wait_no_state() {
    for _ in $(seq 1 100); do
        grep -Eq -- "$1" "$work/state.txt" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "still on the screen: $1"
}

# click_in "Caption" controlN: clicks the middle of a control where the program says it shows.
click_in() {
    read -r cx cy cw ch <<<"$(place_of control "$1" "$2")"
    [[ -n "$cx" ]] || fail "\"$1\" shows no $2"
    xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
}

start_program() {
    rm -f "$work/state.txt"
    (cd "$work" && exec "$program" >>"$work/program.log" 2>&1) &
    pid=$!
    wait_state '^top "Varida 1.0'
    wait_state "^window \"$browse\" "
    wait_state "^control \"$browse\" control9 "
    sleep 0.5
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Varida 1.0" | head -n 1)" 2>/dev/null || true
}

# The browse's controls that the user sees and clicks (not the sheet, its tab or the group around the search).
leaves="control1 control2 control3 control4 control5 control8 control9 control11 control12 control13 control14
control15 control16 control17 control18"

# no_overlap WHEN: no two of those controls overlap, and each lies inside the browse.
no_overlap() {
    local places
    places=$(for control in $leaves; do echo "$control $(place_of control "$browse" "$control")"; done)
    read -r bx by bw bh <<<"$(place_of place "$browse")"
    awk -v when="$1" -v bx="$bx" -v by="$by" -v bw="$bw" -v bh="$bh" '
        NF == 5 { n++; name[n] = $1; x[n] = $2; y[n] = $3; w[n] = $4; h[n] = $5 }
        NF != 5 { print "the browse shows no " $1 " " when; bad = 1 }
        END {
            for (i = 1; i <= n; i++) {
                if (x[i] < bx || y[i] < by || x[i] + w[i] > bx + bw || y[i] + h[i] > by + bh)
                    { print name[i] " lies outside the browse " when; bad = 1 }
                for (j = i + 1; j <= n; j++)
                    if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i])
                        { print name[i] " overlaps " name[j] " " when; bad = 1 }
            }
            exit bad
        }' <<<"$places" || fail "controls out of place $1 (above)"
}

# margins: the distances of the list's right and bottom edges and of the Help button's bottom-right corner
# from the browse's bottom-right corner, "LR LB HR HB".
margins() {
    read -r bx by bw bh <<<"$(place_of place "$browse")"
    read -r lx ly lw lh <<<"$(place_of control "$browse" control1)"
    read -r hx hy hw hh <<<"$(place_of control "$browse" control9)"
    echo "$((bx + bw - lx - lw)) $((by + bh - ly - lh)) $((bx + bw - hx - hw)) $((by + bh - hy - hh))"
}

# laid_out WHEN SLACK: waits until the browse is laid out for its size: its margins are those it has at any
# other size (within SLACK pixels, the room a maximized window's frame takes or gives) and no controls overlap.
laid_out() {
    local now ok
    for _ in $(seq 1 50); do
        now=$(margins)
        ok=$(awk -v now="$now" -v designed="$saved_margins" -v max="$2" 'BEGIN {
            split(now, a); split(designed, b); ok = 1
            for (i = 1; i <= 4; i++) { d = a[i] - b[i]; if (d < 0) d = -d; if (d > max) ok = 0 }
            print ok }')
        [[ "$ok" == 1 ]] && break
        sleep 0.1
    done
    [[ "$ok" == 1 ]] || fail "the browse is not laid out for its size $1: margins $now, before $saved_margins"
    no_overlap "$1"
}

# set_browse_maximized Yes|No: what the settings file says of the browse for the next start.
set_browse_maximized() {
    local ini=$XDG_CONFIG_HOME/varida/varida.INI
    awk -v value="$1" '
        /^\[/ { in_browse = tolower($0) == "[browsevarida]" }
        in_browse && tolower($0) ~ /^maximize=/ { print "Maximize=" value; next }
        { print }' "$ini" >"$ini.new" && mv "$ini.new" "$ini"
    grep -qx "Maximize=$1" "$ini" || fail "the settings file has no Maximize entry for the browse"
}

# Forty items, added through the program's own form on its test desktop, so that lists scroll.
scenario=$(dirname "$program")/varida-scenario
[[ -x "$scenario" ]] || fail "no $scenario beside the program"
{
    echo "window \"$browse\""
    for item in $(seq -w 1 40); do
        printf 'click ?INSERT:2\nwindow "Record Will Be Added"\ntype ?ZOR:KEYWORDS "row %s"\n' "$item"
        printf 'type ?ZOR:SUBJECT "Subject %s"\nclick ?OK\nwindow "%s"\n' "$item" "$browse"
    done
} >"$work/seed.txt"
(cd "$work" && XDG_CONFIG_HOME=$work/seed-config "$scenario" "$work/seed.txt" >"$work/seed.log" 2>&1) ||
    fail "adding the items failed: $(tail -n 5 "$work/seed.log")"

# The layout the browse keeps at any size, from a start at the size it was left at above.
start_program
read -r _ _ saved_w saved_h <<<"$(place_of place "$browse")"
saved_margins=$(margins)
no_overlap "at the size it was left at"
exit_through_menu

# Ten starts with the browse saved maximized: each is laid out for the size it opens at.
set_browse_maximized Yes
for start in $(seq 1 10); do
    start_program
    read -r area_w area_h <<<"$(grep '^area ' "$work/state.txt" | awk '{ print $2, $3 }')"
    wait_state "^window \"$browse\" 0 0 $area_w $area_h inside"
    laid_out "when it opened maximized (start $start)" 4
    ((start < 10)) && exit_through_menu
done
import -window root "$prefix-opened-maximized.png"

# Restoring it gives back the size it had (never below the designed one), laid out for it. The maximized
# browse's restore button is the middle one at the right end of the frame's menu bar.
restore_browse() {
    read -r tx ty tw _ <<<"$(place_of top "$(grep -o '^top "Varida 1.0[^"]*"' "$work/state.txt" | cut -d'"' -f2)")"
    xdotool mousemove $((tx + tw - 32)) $((ty + 9)) click 1
    wait_state "^top \"Varida 1.0\" "
    sleep 0.5
}
restore_browse
read -r _ _ w h <<<"$(place_of place "$browse")"
((w >= saved_w && h >= saved_h - 4 && w < area_w)) ||
    fail "the restored browse is ${w}x$h, it had ${saved_w}x$saved_h, in an area of ${area_w}x$area_h"
laid_out "after restoring it" 4
import -window root "$prefix-opened-maximized-restored.png"

# The frame and the browse maximized and restored in both orders: each comes back to its place and size.
frame_line() { grep -E '^top "Varida 1.0' "$work/state.txt" | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }'; }
# toggle_frame: a double click on the frame's title bar, which the window manager draws above its client area.
toggle_frame() {
    read -r fx fy fw _ <<<"$(frame_line)"
    xdotool mousemove $((fx + fw / 2)) $((fy - 10)) click --repeat 2 --delay 80 1
    sleep 1.5
}
# maximize_browse: a double click on the browse's title bar.
maximize_browse() {
    read -r bx by bw _ <<<"$(place_of place "$browse")"
    xdotool mousemove $((bx + bw / 2)) $((by + 10)) click --repeat 2 --delay 80 1
    sleep 1.5
}
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
frame_before=$(frame_line)
browse_before=$(place_of place "$browse")
for order in frame-first browse-first; do
    if [[ $order == frame-first ]]; then
        toggle_frame
        read -r _ _ fw _ <<<"$(frame_line)"
        ((fw == screen_w)) || fail "the frame was not maximized ($(frame_line))"
        maximize_browse
    else
        maximize_browse
        toggle_frame
        read -r _ _ fw _ <<<"$(frame_line)"
        ((fw == screen_w)) || fail "the frame was not maximized with the browse maximized ($(frame_line))"
    fi
    read -r area_w area_h <<<"$(grep '^area ' "$work/state.txt" | awk '{ print $2, $3 }')"
    wait_state "^window \"$browse\" 0 0 $area_w $area_h inside"
    laid_out "maximized in the maximized frame ($order)" 4
    import -window root "$prefix-both-maximized-$order.png"
    if [[ $order == frame-first ]]; then
        restore_browse
        toggle_frame
    else
        toggle_frame
        restore_browse
    fi
    [[ "$(frame_line)" == "$frame_before" ]] ||
        fail "the frame came back at $(frame_line), not at $frame_before ($order)"
    [[ "$(place_of place "$browse")" == "$browse_before" ]] ||
        fail "the browse came back at $(place_of place "$browse"), not at $browse_before ($order)"
    laid_out "restored after both were maximized ($order)" 4
done

# A browse grown 100 pixels wider and 104 taller by its bottom-right corner: nothing overlaps, and a click on
# Insert opens the form.
read -r bx by bw bh <<<"$(place_of place "$browse")"
xdotool mousemove $((bx + bw - 2)) $((by + bh - 2))
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove $((bx + bw - 2 + step * 10)) $((by + bh - 2 + step * 104 / 10))
    sleep 0.05
done
sleep 0.3
xdotool mouseup 1
wait_state "^place \"$browse\" $bx $by $((bw + 100)) "
laid_out "grown by its corner" 0
import -window root "$prefix-grown.png"
click_in "$browse" control2
wait_state '^control "Record Will Be Added" control38 '
sleep 0.5
click_in "Record Will Be Added" control38
wait_no_state '^window "Record Will Be Added" '

# thumb FILE X Y W H: where the thumb of the vertical scroll bar at the right edge of a control's rectangle
# lies, as a percentage of the way it can travel (0 at the top, 100 at the bottom). The thumb is the dark run
# of the scroll bar's column between its arrow buttons.
thumb() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 column
    column=$((x + w - 14))
    convert "$file" -crop "1x$((h - 40))+$column+$((y + 20))" -colorspace gray -depth 8 txt:- |
        awk -F'[(),: ]+' 'NR > 1 { v = $4 + 0; n++; dark[n] = (v < 200) }
            END {
                for (i = 1; i <= n; i++) {
                    if (dark[i] && !run) { start = i; run = 1 }
                    if (!dark[i] && run) { if (i - start > best) { best = i - start; top = start }; run = 0 }
                }
                if (run && n + 1 - start > best) { best = n + 1 - start; top = start }
                if (best < 6 || best >= n - 2) { print -1; exit }
                print int(100 * (top - 1) / (n - best) + 0.5)
            }'
}

# thumb_of NAME "Caption" controlN: takes a screenshot and prints the thumb's place in that control.
thumb_of() {
    sleep 0.6
    import -window root "$prefix-$1.png"
    thumb "$prefix-$1.png" $(place_of control "$2" "$3")
}

# The list: at the top the thumb is at the top; a step down moves it down; at the end it is at the bottom.
# (The browse reads its rows a page at a time; its thumb shows the place in the whole list.)
click_in "$browse" control1
xdotool key ctrl+Home
top=$(thumb_of list-top "$browse" control1)
((top >= 0 && top <= 5)) || fail "at the top of the list the thumb is at $top% of its way"
read -r lx ly lw lh <<<"$(place_of control "$browse" control1)"
# The scroll bar's down arrow, at the bottom of the list's right edge.
xdotool mousemove $((lx + lw - 9)) $((ly + lh - 8)) click 1
now=$(thumb_of list-down "$browse" control1)
((now > top)) || fail "the down arrow moved the list's thumb from $top% to $now%"
xdotool key ctrl+End
bottom=$(thumb_of list-bottom "$browse" control1)
((bottom >= 95)) || fail "at the end of the list the thumb is at $bottom% of its way"

# The item's body: sixty lines typed leave the view and the thumb at the bottom; Ctrl+Home takes both to the top.
xdotool key ctrl+Home Insert
wait_state '^window "Record Will Be Added" '
wait_state '^control "Record Will Be Added" control11 '
sleep 0.5
click_in "Record Will Be Added" control11
for line in $(seq -w 1 60); do
    xdotool type --delay 2 "Body line $line"
    xdotool key Return
done
bottom=$(thumb_of body-end "Record Will Be Added" control11)
((bottom >= 95)) || fail "with the caret on the body's last line the thumb is at $bottom% of its way"
xdotool key ctrl+Home
top=$(thumb_of body-top "Record Will Be Added" control11)
((top >= 0 && top <= 5)) || fail "at the top of the body the thumb is at $top% of its way"
click_in "Record Will Be Added" control38
wait_state '^top "Changes will be lost!" '
sleep 0.3
xdotool key alt+y
sleep 1
exit_through_menu
no_thread_warnings "$work/program.log" || fail "the program used a Qt object off the GUI thread (above)"
echo "desktop resize check passed; screenshots in $prefix-*.png"
