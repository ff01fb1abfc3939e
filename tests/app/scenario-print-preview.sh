#!/usr/bin/env bash
# Runs the scenario executable on a script whose preview prints to a PDF file, and reads the file back.
set -euo pipefail
scenario=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
XDG_CONFIG_HOME="$work" "$scenario" "$script" >transcript.txt
test -s out.pdf || { echo "the scenario wrote no out.pdf"; cat transcript.txt; exit 1; }
if command -v pdftotext >/dev/null; then
    text=$(pdftotext -layout out.pdf -)
    grep -q "Printed through the scenario" <<<"$text" || { echo "the PDF lacks the body:"; echo "$text"; exit 1; }
    grep -q "paper" <<<"$text" || { echo "the PDF lacks the keywords:"; echo "$text"; exit 1; }
fi
