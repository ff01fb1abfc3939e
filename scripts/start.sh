#!/usr/bin/env bash
# Installs what is missing, builds Varida and starts it. Arguments are passed to the program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" build/release RelWithDebInfo -DVARIDA_TESTS=OFF

program="$root/build/release/app/varida"
if [[ ! -x "$program" ]]; then
    echo "Varida built, but there is nothing to start yet: the program's windows are not written yet."
    exit 0
fi
exec "$program" "$@"
