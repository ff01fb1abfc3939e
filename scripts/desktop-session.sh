# A virtual desktop for the desktop checks, sourced by them: a free X display with a window manager, a
# temporary folder, and everything ended when the check exits.

# require_tools CHECK TOOL...: fails the check, naming the tool, when one is missing.
require_tools() {
    local check=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$check failed: $tool is not installed; scripts/setup.sh installs what scripts/packages.txt lists" >&2
            exit 1
        fi
    done
}

# start_desktop: starts Xvfb on a display no other check uses and openbox on it; sets DISPLAY and `work`
# (a temporary folder). At exit it ends the program whose process id is in `pid`, the window manager and
# the display, and removes the folder.
start_desktop() {
    work=$(mktemp -d)
    # Xvfb picks a free display itself and names it, so checks started at once never share one.
    local number=
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    desktop_xvfb=$!
    pid=
    desktop_wm=
    trap stop_desktop EXIT
    for _ in $(seq 1 100); do
        number=$(head -n 1 "$work/display" 2>/dev/null)
        [[ -n "$number" ]] && break
        sleep 0.1
    done
    if [[ -z "$number" ]]; then
        echo "the virtual display did not start" >&2
        exit 1
    fi
    export DISPLAY=":$number"
    for _ in $(seq 1 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    openbox >"$work/openbox.log" 2>&1 &
    desktop_wm=$!
    sleep 1
}

stop_desktop() {
    [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "${desktop_wm:-}" ]] && kill "$desktop_wm" 2>/dev/null || true
    kill "$desktop_xvfb" 2>/dev/null || true
    rm -rf "$work"
}

# exit_through_menu: ends the program (`pid`) through File > Exit as a user would, and calls the check's
# `fail` when it does not end within ten seconds or ends with an error.
exit_through_menu() {
    xdotool key alt+f
    sleep 0.5
    xdotool key x
    program_ends "File > Exit"
}

# program_ends WHAT: calls the check's `fail` when the program (`pid`) does not end within ten seconds after
# WHAT, or ends with an error.
program_ends() {
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "Varida did not end within ten seconds after $1"
    fi
    wait "$pid" || fail "Varida ended with an error"
    pid=
}

# What Qt writes when one of its objects is used from a thread other than its own; every widget and timer of
# the program belongs to the GUI thread.
thread_warnings='QBasicTimer|QObject::(startTimer|killTimer|setParent|moveToThread)|QSocketNotifier'
thread_warnings+='|Cannot create children for a parent that is in a different thread|threads started with QThread'
thread_warnings+='|from another thread|from a different thread|owned by a different thread|outside the GUI thread'

# no_thread_warnings LOG: fails, printing them, when the program's output LOG holds such warnings, or when
# there is no LOG to read.
no_thread_warnings() {
    local found
    if [[ ! -f "$1" ]]; then
        echo "no program output in $1" >&2
        return 1
    fi
    found=$(grep -E -- "$thread_warnings" "$1") || return 0
    echo "Qt objects used off their thread:" >&2
    head -n 20 <<<"$found" >&2
    return 1
}

# The program's account of its windows is the file VARIDA_DESKTOP_STATE names; a check that writes the
# program's output elsewhere than $work/program.log sets program_log.

# check_failed NAME SCREENSHOT MESSAGE...: ends a check that failed, with what the program showed (its account of
# its windows) and wrote, and a screenshot of the desktop at that moment.
check_failed() {
    local name=$1 shot=$2
    shift 2
    echo "$name failed: $*" >&2
    echo "--- what the program showed:" >&2
    cat "${VARIDA_DESKTOP_STATE:-$work/state.txt}" >&2 2>/dev/null || true
    echo "--- the program's output:" >&2
    cat "${program_log:-$work/program.log}" >&2 2>/dev/null || true
    import -window root "$shot" 2>/dev/null || true
    exit 1
}

# state_shows PATTERN [TENTHS]: waits up to TENTHS tenths of a second (ten seconds unless told) until a line of
# the program's account of its windows matches (grep -E); fails when none does.
state_shows() {
    for _ in $(seq 1 "${2:-100}"); do
        grep -Eq -- "$1" "${VARIDA_DESKTOP_STATE:-$work/state.txt}" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# wait_state PATTERN [TENTHS]: as state_shows, and the check's own `fail` ends it when nothing matches.
wait_state() {
    state_shows "$1" "${2:-100}" || fail "nothing on the screen matches within $((${2:-100} / 10)) seconds: $1"
}
