#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager and three hundred items, and scrolls the item
# browse's list with the mouse: the wheel down to the last item and back, then its scroll bar's thumb dragged
# to the bottom and to the middle. Checks the rows shown and the thumb's place from the program's account
# of its windows (VARIDA_DESKTOP_STATE), and the thumb on screenshots.
# Usage: scripts/desktop-check-scroll.sh PROGRAM [SCREENSHOT-FOLDER]
set -euo pipefail

program=$(realpath "$1")
out=$(realpath -m "${2:-desktop-check-scroll}")
mkdir -p "$out"
prefix=$out/scroll
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "desktop scroll check" Xvfb xdotool openbox import convert
start_desktop
export XDG_CONFIG_HOME=$work/config
export VARIDA_DESKTOP_STATE=$work/state.txt
browse='Browse KnowledgeBase Items'
items=300

fail() { check_failed "desktop scroll check" "$prefix-failed.png" "$@"; }

# The list's line of the account: top row's first cell, bottom row's first cell, thumb in thousandths.
list_line() { grep -F "list \"$browse\" control1 " "$work/state.txt" | head -n 1; }
top_row() { list_line | awk -F'"' '{ print $4 }'; }
bottom_row() { list_line | awk -F'"' '{ print $6 }'; }
thumb_state() { list_line | awk '{ print $NF }'; }
# settled: waits until the account stops changing after the mouse moved the list.
settled() {
    local before=""
    for _ in $(seq 1 50); do
        sleep 0.3
        [[ "$(list_line)" == "$before" && -n "$before" ]] && return 0
        before=$(list_line)
    done
}

# Three hundred items, added through the program's own form, whose keywords count them.
scenario=$(dirname "$program")/varida-scenario
[[ -x "$scenario" ]] || fail "no $scenario beside the program"
{
    echo "window \"$browse\""
    for item in $(seq -w 1 $items); do
        printf 'click ?INSERT:2\nwindow "Record Will Be Added"\ntype ?ZOR:KEYWORDS "row %s"\n' "$item"
        printf 'type ?ZOR:SUBJECT "Subject %s"\nclick ?OK\nwindow "%s"\n' "$item" "$browse"
    done
} >"$work/seed.txt"
(cd "$work" && XDG_CONFIG_HOME=$work/seed-config "$scenario" "$work/seed.txt" >"$work/seed.log" 2>&1) ||
    fail "adding the items failed: $(tail -n 5 "$work/seed.log")"

(cd "$work" && exec "$program" >"$work/program.log" 2>&1) &
pid=$!
wait_state '^top "Varida 1.0'
wait_state "^list \"$browse\" control1 "
sleep 0.5
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Varida 1.0" | head -n 1)" 2>/dev/null || true
read -r lx ly lw lh <<<"$(grep -F "control \"$browse\" control1 " "$work/state.txt" | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')"
[[ -n "$lh" ]] || fail "the browse shows no list"
# The item a row shows, from its first cell; the list's first column is the item's number.
first=$(top_row)
[[ "$first" =~ ^[0-9]+$ ]] || fail "the list's first column is no item number: \"$first\""
((first == 1)) || fail "the list opened at item $first"
(($(thumb_state) == 0)) || fail "at the first item the thumb is at $(thumb_state)"

# thumb_run FILE: "TOP LENGTH TRAVEL" of the thumb in pixels, from the scroll bar's column at the list's right
# edge between its arrow buttons (the thumb is the dark run; TRAVEL the room it moves in).
thumb_run() {
    convert "$1" -crop "1x$((lh - 40))+$((lx + lw - 14))+$((ly + 20))" -colorspace gray -depth 8 txt:- |
        awk -F'[(),: ]+' 'NR > 1 { v = $4 + 0; n++; dark[n] = (v < 200) }
            END {
                for (i = 1; i <= n; i++) {
                    if (dark[i] && !run) { start = i; run = 1 }
                    if (!dark[i] && run) { if (i - start > best) { best = i - start; top = start }; run = 0 }
                }
                if (run && n + 1 - start > best) { best = n + 1 - start; top = start }
                if (best < 6 || best >= n - 2) { print -1, 0, 0; exit }
                print top - 1, best, n - best
            }'
}
# shot NAME: a screenshot; prints where the thumb is on it, in percent of its travel.
shot() {
    import -window root "$prefix-$1.png"
    read -r t l r <<<"$(thumb_run "$prefix-$1.png")"
    ((t >= 0)) || fail "no thumb on the screenshot $prefix-$1.png"
    ((l * 4 < r)) || fail "the thumb takes $l of $((l + r)) pixels: it covers most of the trough ($1)"
    echo $((100 * t / r))
}

# The wheel down to the end: the last item shows and the thumb is at the bottom.
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2))
for _ in $(seq 1 4); do
    xdotool click --repeat 40 --delay 15 5
done
settled
((10#$(bottom_row) == items)) || fail "the wheel stopped at item $(bottom_row), not at the last item"
(($(thumb_state) == 1000)) || fail "at the last item the thumb is at $(thumb_state)"
at=$(shot wheel-end)
((at >= 97)) || fail "at the last item the thumb shows at $at% of its way"
# And back up to the first item.
for _ in $(seq 1 4); do
    xdotool click --repeat 40 --delay 15 4
done
settled
((10#$(top_row) == 1)) || fail "the wheel up stopped at item $(top_row), not at the first item"
(($(thumb_state) == 0)) || fail "back at the first item the thumb is at $(thumb_state)"
at=$(shot wheel-top)
((at <= 2)) || fail "at the first item the thumb shows at $at% of its way"

# drag_thumb PERCENT: holds the thumb in the middle and drops it with its top at that share of its travel.
drag_thumb() {
    import -window root "$work/before-drag.png"
    read -r t l r <<<"$(thumb_run "$work/before-drag.png")"
    local x=$((lx + lw - 9)) from=$((ly + 20 + t + l / 2)) to=$((ly + 20 + r * $1 / 100 + l / 2))
    xdotool mousemove "$x" "$from" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$x" $((from + (to - from) * step / 8))
        sleep 0.05
    done
    xdotool mousemove "$x" $((to + (to > from ? 30 : -30))) mousemove "$x" "$to" mouseup 1
    settled
}

# The thumb dragged to the bottom: the last item shows.
drag_thumb 100
((10#$(bottom_row) == items)) || fail "the thumb at the bottom shows up to item $(bottom_row)"
(($(thumb_state) == 1000)) || fail "the thumb dropped at the bottom is at $(thumb_state)"
at=$(shot thumb-end)
((at >= 97)) || fail "dropped at the bottom, the thumb shows at $at% of its way"

# To the middle: the rows there are about half way through the items, and the thumb stays there.
drag_thumb 50
middle=$((10#$(top_row)))
((middle > items * 40 / 100 && middle < items * 60 / 100)) || fail "the thumb in the middle shows item $middle first"
thumb=$(thumb_state)
((thumb > 400 && thumb < 600)) || fail "the thumb dropped in the middle is at $thumb"
at=$(shot thumb-middle)
((at > 40 && at < 60)) || fail "dropped in the middle, the thumb shows at $at% of its way"

exit_through_menu
no_thread_warnings "$work/program.log" || fail "the program used a Qt object off the GUI thread (above)"
echo "desktop scroll check passed; screenshots in $prefix-*.png"
