#!/usr/bin/env bash
# Builds Varida where needed and starts it. Arguments are passed to the program. The first start installs
# what is missing and configures the build; later starts only bring the build up to date, which takes no time
# when nothing changed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/release
if [[ -f "$build/build.ninja" ]]; then
    if ! output=$(cmake --build "$build" --target varida 2>&1); then
        echo "$output" >&2
        exit 1
    fi
else
    "$root/scripts/setup.sh" build/release RelWithDebInfo -DVARIDA_TESTS=OFF
fi
exec "$build/app/varida" "$@"
