#!/usr/bin/env bash
# Starts Varida on a virtual X display with a window manager, as a user would, and checks what a user sees:
# the browse and the item form (opened with Alt+I from the list) wholly inside the frame, the status bar
# showing the focused control's message, the About window inside the frame, a second browse offset from the
# first, an item added through the form, a search, File > Exit; then five restarts that must leave the frame
# where it was; last a word processor's document pasted into a new item's body and the item printed to the
# preview, the two shown side by side. Screenshots of every window go to the screenshot folder.
# Usage: scripts/desktop-check.sh PROGRAM [SCREENSHOT_FOLDER]
# The tools come from scripts/packages.txt (scripts/setup.sh installs them); a missing tool fails the check.
set -euo pipefail

program=$(realpath "$1")
shots=$(realpath -m "${2:-desktop-check}")
mkdir -p "$shots"
rm -f "$shots"/*.png
screenshot=$shots/desktop-check.png
samples=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/platform/rtf/data
source "$(dirname "${BASH_SOURCE[0]}")/desktop-session.sh"
require_tools "desktop check" Xvfb openbox xdotool xprop import convert xclip

start_desktop
export XDG_CONFIG_HOME=$work/config
export VARIDA_DESKTOP_STATE=$work/state.txt

fail() { check_failed "desktop check" "$shots/failed.png" "$@"; }

# wait_no_state PATTERN: waits until no line matches.
wait_no_state() {
    for _ in $(seq 1 100); do
        if ! grep -Eq -- "$1" "$work/state.txt" 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    fail "still on the screen: $1"
}

shot() {
    sleep 0.3
    import -window root "$shots/$1.png"
}

frame_window() {
    xdotool search --onlyvisible --name "^Varida 1.0$" | head -n 1
}

focus_frame() {
    xdotool windowactivate --sync "$(frame_window)" 2>/dev/null || true
    sleep 0.2
}

frame_place() {
    grep -E '^top "Varida 1.0" ' "$work/state.txt" | cut -d' ' -f4-7
}

# click_menu "Text": clicks an item of the frame's menu bar.
click_menu() {
    local place
    place=$(grep -F "menu \"$1\" " "$work/state.txt" | head -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
    [[ -n "$place" ]] || fail "the frame's menu bar has no \"$1\""
    read -r x y w h <<<"$place"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    sleep 0.5
}

# click_control "Window caption" controlN: clicks a control of a window where the program says it shows; of
# two windows inside the frame with that caption, of the one in front.
click_control() {
    local front place
    front=$(grep -F "place \"$1\" " "$work/state.txt" | tail -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
    read -r fx fy fw fh <<<"${front:-0 0 100000 100000}"
    place=$(grep -F "control \"$1\" $2 " "$work/state.txt" | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}' |
        while read -r x y w h; do
            if ((x >= fx && y >= fy && x + w <= fx + fw && y + h <= fy + fh)); then
                echo "$x $y $w $h"
            fi
        done | head -n 1)
    [[ -n "$place" ]] || fail "\"$1\" shows no $2"
    read -r x y w h <<<"$place"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# check_dialog "Caption" "Window caption": the dialog lies wholly on the screen, its title bar included, with
# its middle over the window that opened it, and asks the window manager for a dialog's title bar: no minimise or maximise
# box (a window manager may still draw its own; openbox does).
check_dialog() {
    local dialog id extents hints
    dialog=$(grep -F "top \"$1\" " "$work/state.txt" | head -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
    [[ -n "$dialog" ]] || fail "no dialog \"$1\""
    read -r x y w h <<<"$dialog"
    id=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    [[ -n "$id" ]] || fail "the window manager shows no \"$1\""
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    [[ -n "$extents" ]] || fail "\"$1\" has no frame"
    read -r left right top bottom <<<"$extents"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    ((x - left >= 0 && y - top >= 0 && x + w + right <= screen_w && y + h + bottom <= screen_h)) ||
        fail "\"$1\" at $dialog lies partly off the screen"
    read -r fx fy fw fh <<<"$(grep -E "^(place|top) \"$2\" " "$work/state.txt" | head -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')"
    local cx=$((x + w / 2)) cy=$((y + h / 2))
    ((cx >= fx && cx < fx + fw && cy >= fy && cy < fy + fh)) || fail "\"$1\" at $dialog is not over \"$2\""
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "\"$1\" is not a dialog"
    hints=$(xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ,)
    read -r _ functions decorations _ <<<"$hints"
    (((functions & 0x18) == 0 && (decorations & 0x60) == 0)) ||
        fail "\"$1\" asks for minimise or maximise boxes ($hints)"
}

# check_clear_of_selection "Caption" "Window caption": the dialog's frame, title bar included, leaves the
# selection of the window's rich-text body in view.
check_clear_of_selection() {
    local dialog selection id extents
    dialog=$(grep -F "top \"$1\" " "$work/state.txt" | head -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
    selection=$(grep -F "selection \"$2\" " "$work/state.txt" | head -n 1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
    [[ -n "$dialog" ]] || fail "no dialog \"$1\""
    [[ -n "$selection" ]] || fail "\"$2\" shows no selection in its body"
    id=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    read -r x y w h <<<"$dialog"
    read -r sx sy sw sh <<<"$selection"
    local x0=$((x - left)) y0=$((y - top)) x1=$((x + w + right)) y1=$((y + h + bottom))
    ((x1 <= sx || sx + sw <= x0 || y1 <= sy || sy + sh <= y0)) ||
        fail "\"$1\" at $x0 $y0 to $x1 $y1 covers the selection at $selection"
}

start_program() {
    rm -f "$work/state.txt"
    (cd "$work" && exec "$program" >>"$work/program.log" 2>&1) &
    pid=$!
    wait_state '^top "Varida 1.0" '
    wait_state '^window "Browse KnowledgeBase Items" '
    sleep 0.5
    focus_frame
}

exit_program() {
    focus_frame
    exit_through_menu
}

# ---- First run: nothing saved yet -------------------------------------------------------------------------
start_program
wait_state '^window "Browse KnowledgeBase Items" .* inside$'
wait_state '^focus "Browse KnowledgeBase Items" control1$'
wait_state '^status "Browsing  Varida"$'
shot 01-frame-and-browse

# Help opens over the browse, its text wrapped to the window, and Escape closes it.
xdotool key F1
wait_state '^top "Help - '
shot 02-help
xdotool key Escape
wait_no_state '^top "Help - '
focus_frame

# Alt+I from the list opens the item form, wholly inside the frame.
xdotool key alt+i
wait_state '^window "Record Will Be Added" .* inside$'
grep -q ' outside$' "$work/state.txt" && fail "a window lies partly outside the frame"
xdotool type "desktop item"
xdotool key Tab Tab Tab
xdotool type "Written on the desktop"
for line in Second Third Fourth Fifth Sixth; do
    xdotool key Return
    xdotool type "$line line of the body"
done
shot 03-item-form

# The body's dialogs, each from its tool, over the form and clear of the selected third line, where a dialog
# centred over the form would lie; Escape closes them.
xdotool key ctrl+Home Down Down shift+End
wait_state '^selection "Record Will Be Added" control11 '
dialog_shot=12
for tool in "control13 Find" "control14 Replace" "control20 Tab Stops" "control21 Paragraph"; do
    read -r control caption <<<"$tool"
    click_control "Record Will Be Added" "$control"
    wait_state "^top \"$caption\" "
    sleep 0.3
    check_dialog "$caption" "Record Will Be Added"
    check_clear_of_selection "$caption" "Record Will Be Added"
    shot "$dialog_shot-${caption// /-}-dialog"
    dialog_shot=$((dialog_shot + 1))
    xdotool key Escape
    wait_no_state "^top \"$caption\" "
done

# The file chooser of the item's file name, from its button.
click_control "Record Will Be Added" control12
wait_state '^top "Select File Name" '
sleep 0.3
check_dialog "Select File Name" "Record Will Be Added"
shot 17-file-chooser
xdotool key Escape
wait_no_state '^top "Select File Name" '

# Cancel asks first, as the form holds changes; No goes back to the form.
click_control "Record Will Be Added" control38
wait_state '^top "Changes will be lost!" '
sleep 0.3
check_dialog "Changes will be lost!" "Record Will Be Added"
shot 16-changes-will-be-lost
xdotool key alt+n
wait_no_state '^top "Changes will be lost!" '
sleep 0.3
xdotool key alt+o
wait_no_state '^window "Record Will Be Added" '
# The form's messages go with it: the browse's list speaks again.
wait_state '^status "Browsing  Varida"$'

# The menus, with their shortcut keys, and the About window inside the frame.
click_menu "&File"
shot 04-file-menu
xdotool key Escape
sleep 0.3
click_menu "About"
xdotool key Down Return
wait_state '^window "" .* inside$'
shot 05-about
xdotool key Escape
focus_frame

# A second browse opens offset from the first.
xdotool key alt+f
sleep 0.4
xdotool key Return
for _ in $(seq 1 50); do
    [[ $(grep -c '^window "Browse KnowledgeBase Items" ' "$work/state.txt") -ge 2 ]] && break
    sleep 0.1
done
browses=$(grep '^window "Browse KnowledgeBase Items" ' "$work/state.txt" | cut -d' ' -f5-6 | sort -u | wc -l)
[[ $browses -ge 2 ]] || fail "the second browse opened exactly over the first"
shot 06-second-browse

# Search in the browse in front: a click on its search entry, the text, then its Search button.
click_control "Browse KnowledgeBase Items" control12
wait_state '^focus "Browse KnowledgeBase Items" control12$'
xdotool type "nothing like this"
click_control "Browse KnowledgeBase Items" control13
sleep 1
import -window root "$screenshot"

# Printer set-up from the File menu.
focus_frame
xdotool key alt+f
sleep 0.4
xdotool key p
wait_state '^top "Print Setup" '
sleep 0.3
check_dialog "Print Setup" "Varida 1.0"
shot 07-print-setup
xdotool key Escape
wait_no_state '^top "Print Setup" '

first_end=$(frame_place)
exit_program

settings=$XDG_CONFIG_HOME/varida/varida.INI
if ! grep -q '^\[BrowseVarida\]' "$settings" || ! grep -q '^\[Main\]' "$settings"; then
    fail "the frame and the browse did not keep their places"
fi
grep -q '^\[UpdateVarida\]' "$settings" || fail "the item form did not open and close"

# ---- Five restarts: the frame opens where it closed, every time ---------------------------------------------
# The settings file keeps places in dialog units: the first restore may round a place the user chose by up
# to a pixel; from then on, and in the settings file throughout, nothing moves.
saved_place() {
    for entry in XPos YPos Width Height; do
        grep -A8 '^\[Main\]' "$settings" | grep -m1 "^$entry=" || true
    done | tr '\n' ' '
}
first_saved=$(saved_place)
previous=$first_end
for run in 1 2 3 4 5; do
    start_program
    # The window manager may take a moment to carry out the place the program gave the frame.
    for _ in $(seq 1 30); do
        place=$(frame_place)
        [[ "$place" == "$previous" ]] && break
        sleep 0.1
    done
    if ((run == 1)); then
        read -r x0 y0 w0 h0 <<<"$previous"
        read -r x1 y1 w1 h1 <<<"$place"
        for d in $((x1 - x0)) $((y1 - y0)) $((w1 - w0)) $((h1 - h0)); do
            ((d >= -1 && d <= 1)) || fail "the first restart put the frame at $place; it closed at $previous"
        done
    elif [[ "$place" != "$previous" ]]; then
        fail "restart $run put the frame at $place; it closed at $previous"
    fi
    previous=$place
    ((run == 5)) && shot 11-desktop-after-restarts
    exit_program
    [[ "$(saved_place)" == "$first_saved" ]] || fail "restart $run saved the frame at $(saved_place); first $first_saved"
done

# ---- One rich body in the editor and in the print preview ---------------------------------------------------
# A word processor's document pasted from the clipboard (lists, spacing, faces, colours, scripts), then the
# item printed from the browse: the preview must set it as the editor shows it.
start_program
xdotool key alt+i
wait_state '^window "Record Will Be Added" '
xdotool type "rich lists"
xdotool key Tab Tab Tab
xclip -selection clipboard -t text/rtf -i "$samples/listtable.rtf"
xdotool key ctrl+v
shot 08-rich-body-in-editor
xdotool key alt+o
wait_no_state '^window "Record Will Be Added" '
wait_state '^status "Browsing  Varida"$'
xdotool key alt+p
wait_state '^top "Varida Report" '
sleep 1
shot 09-rich-body-in-preview
convert "$shots/08-rich-body-in-editor.png" "$shots/09-rich-body-in-preview.png" +append \
    "$shots/10-rich-body-editor-and-preview.png"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Varida Report$' | head -n 1)" 2>/dev/null || true
xdotool key alt+F4
wait_no_state '^top "Varida Report" '
exit_program
no_thread_warnings "$work/program.log" || fail "the program used a Qt object off the GUI thread (above)"

echo "desktop check passed; screenshots in $shots"
