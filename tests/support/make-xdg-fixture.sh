#!/bin/sh
# Builds a private desktop under ROOT: XDG data and config folders with a MIME glob list, three program
# entries whose command only records what it was asked to open, and a mimeapps.list choosing them. With
# XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME and XDG_CONFIG_DIRS pointed here, links open nothing real:
# every launch adds the line "<program> <arguments>" to ROOT/launches.log.
set -eu
root=$1
mkdir -p "$root/data/applications" "$root/data/mime" "$root/config" "$root/dirs" "$root/bin"

cat >"$root/bin/record-launch" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$root/launches.log"
SCRIPT
chmod +x "$root/bin/record-launch"

cat >"$root/data/mime/globs2" <<'GLOBS'
50:text/plain:*.txt
50:text/html:*.htm
50:text/html:*.html
50:application/pdf:*.pdf
50:application/gzip:*.gz
50:application/x-varida-orphan:*.orphan
GLOBS

entry() { # file name, program name, MIME types, field code
    cat >"$root/data/applications/$1" <<ENTRY
[Desktop Entry]
Type=Application
Name=$2
Exec=$root/bin/record-launch $2 $4
MimeType=$3
NoDisplay=true
ENTRY
}
entry varida-text.desktop text-viewer "text/plain;application/pdf;application/gzip;" %f
entry varida-browser.desktop web-browser "text/html;x-scheme-handler/http;x-scheme-handler/https;" %u
entry varida-mail.desktop mail-client "x-scheme-handler/mailto;" %u

cat >"$root/config/mimeapps.list" <<'LIST'
[Default Applications]
text/plain=varida-text.desktop
application/pdf=varida-text.desktop
application/gzip=varida-text.desktop
text/html=varida-browser.desktop
x-scheme-handler/http=varida-browser.desktop
x-scheme-handler/https=varida-browser.desktop
x-scheme-handler/mailto=varida-mail.desktop
LIST
# Also where the system's defaults live, so that the defaults hold whatever XDG_CONFIG_HOME names when GIO
# first reads them (an application test gives every test a settings folder of its own).
cp "$root/config/mimeapps.list" "$root/dirs/mimeapps.list"
: >"$root/launches.log"
