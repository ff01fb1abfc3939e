#!/usr/bin/env bash
# Starts Varida on a virtual X display as a user would, adds an item through the item form with its
# rich-text toolbar, opens a second browse from the File menu, searches, takes screenshots and exits through
# File > Exit. Usage: scripts/desktop-check.sh PROGRAM [SCREENSHOT.png]
# Skips (exit 0 with a message) when Xvfb or xdotool is not installed.
set -euo pipefail

program=$(realpath "$1")
screenshot=$(realpath -m "${2:-desktop-check.png}")
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "desktop check skipped: $tool is not installed"
        exit 0
    fi
done

work=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
export XDG_CONFIG_HOME=$work/config
sleep 1

cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!

wait_for_window() {
    for _ in $(seq 1 100); do
        if xdotool search --name "$1" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "desktop check failed: no window \"$1\" appeared" >&2
    cat "$work/program.log" >&2
    return 1
}

wait_for_window "Varida 1.0"
frame=$(xdotool search --onlyvisible --name "Varida 1.0" | head -n 1)
xdotool windowfocus --sync "$frame" 2>/dev/null || true
# Room for the browse and the form side by side, as a user would give it.
xdotool windowsize "$frame" 1270 890 2>/dev/null || true
sleep 1

# A new item: Insert in the browse opens the form; keywords, then Tab to the body.
xdotool key Insert
sleep 1
xdotool type "desktop item"
xdotool key Tab Tab Tab
xdotool type "Written on the desktop"
sleep 0.5
import -window root "${screenshot%.png}-form.png"
xdotool key alt+o
sleep 1

# A second browse from the File menu.
xdotool key alt+f
sleep 0.5
xdotool key Return
sleep 1

# Search: the search entry of the browse in front, reached with Tab from the list.
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key Tab; done
xdotool type "nothing like this"
xdotool key Return
sleep 1
import -window root "$screenshot"

# Exit through File > Exit.
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "desktop check failed: Varida did not end after File > Exit" >&2
    kill "$pid"
    exit 1
fi
wait "$pid" || { echo "desktop check failed: Varida ended with an error" >&2; cat "$work/program.log" >&2; exit 1; }

settings=$XDG_CONFIG_HOME/varida/varida.INI
if ! grep -q '^\[BrowseVarida\]' "$settings" || ! grep -q '^\[Main\]' "$settings"; then
    echo "desktop check failed: the frame and the browse did not keep their places" >&2
    exit 1
fi
if ! grep -q '^\[UpdateVarida\]' "$settings"; then
    echo "desktop check failed: the item form did not open and close" >&2
    exit 1
fi
echo "desktop check passed; screenshots in $screenshot and ${screenshot%.png}-form.png"
