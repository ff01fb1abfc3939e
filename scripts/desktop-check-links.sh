#!/usr/bin/env bash
# Starts Varida on a virtual X display with a private desktop (tests/support/make-xdg-fixture.sh), adds an
# item whose file name is a text file and one without a file name, and checks as a user would that the
# pointer turns into a hand over the browse's Item File Name cell that holds the name (and not over the
# Subject cell, the column's header, the empty cell or below the rows), and that a click on the cell opens
# the file with the desktop's program for it. Screenshots, with the pointer drawn in, go to OUTDIR.
# Usage: scripts/desktop-check-links.sh PROGRAM [OUTDIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "$1")
out=$(realpath -m "${2:-.}")
source "$root/scripts/desktop-session.sh"
require_tools "link desktop check" Xvfb openbox xdotool import convert cc
mkdir -p "$out"
start_desktop

# The pointer is not part of a screenshot: this tool reads its image so it can be compared and drawn in.
cc "$root/scripts/cursor-image.c" -o "$work/cursor-image" -lX11 -lXfixes
pointer_shot() { # NAME: screenshot with the pointer drawn in; prints the pointer image's checksum
    local at
    at=$("$work/cursor-image" "$work/$1.pam")
    import -window root "$work/$1-screen.png"
    convert "$work/$1-screen.png" "$work/$1.pam" -geometry "+${at% *}+${at#* }" -composite "$out/$1.png"
    md5sum <"$work/$1.pam" | cut -d' ' -f1
}

sh "$root/tests/support/make-xdg-fixture.sh" "$work/xdg"
export XDG_DATA_HOME=$work/xdg/data XDG_DATA_DIRS=$work/xdg/dirs
export XDG_CONFIG_HOME=$work/xdg/config XDG_CONFIG_DIRS=$work/xdg/dirs
mkdir -p "$work/files"
file=$work/files/notes.txt
echo "notes for the link" >"$file"

cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "Varida 1.0" >/dev/null 2>&1 && break
    sleep 0.1
done
frame=$(xdotool search --onlyvisible --name "Varida 1.0" | head -n 1)
xdotool windowsize "$frame" 1270 1000
sleep 1

# A new item whose file name is the text file: keywords, subject, file name, OK.
xdotool key Insert
sleep 1.5
xdotool type "desktop link"
xdotool key Tab
xdotool type "Link subject"
xdotool key Tab
xdotool type "$file"
xdotool key alt+o
sleep 1.5
# A second item without a file name.
xdotool key Insert
sleep 1.5
xdotool type "no file"
xdotool key Tab
xdotool type "Without a file"
xdotool key alt+o
sleep 1.5

# The browse's first row, in the frame's client area wherever the window manager put it: its Subject cell,
# then its Item File Name cell.
xdotool mousemove --window "$frame" 150 122
sleep 0.6
arrow=$(pointer_shot links-subject-cell)
xdotool mousemove --window "$frame" 425 122
sleep 0.6
hand=$(pointer_shot links-file-cell)
if [[ "$arrow" == "$hand" ]]; then
    echo "link desktop check failed: the pointer over the Item File Name cell is the same as over the Subject cell" >&2
    exit 1
fi
# The column's header, the second row's empty cell and the space below the rows show no hand.
for place in "header 104" "empty-cell 140" "below-rows 250"; do
    xdotool mousemove --window "$frame" 425 122
    sleep 0.6
    xdotool mousemove --window "$frame" 425 "${place#* }"
    sleep 0.6
    if [[ $(pointer_shot "links-${place% *}") != "$arrow" ]]; then
        echo "link desktop check failed: the pointer over the Item File Name column's ${place% *} is no arrow" >&2
        exit 1
    fi
done
xdotool mousemove --window "$frame" 425 122
sleep 0.6

xdotool click 1
for _ in $(seq 1 50); do
    grep -q "text-viewer $file" "$work/xdg/launches.log" && break
    sleep 0.1
done
if ! grep -q "text-viewer $file" "$work/xdg/launches.log"; then
    echo "link desktop check failed: a click on the Item File Name cell opened nothing" >&2
    cat "$work/program.log" >&2
    exit 1
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if ! no_thread_warnings "$work/program.log"; then
    echo "link desktop check failed: the program used a Qt object off the GUI thread (above)" >&2
    exit 1
fi
echo "link desktop check passed; screenshots in $out/links-*.png"
