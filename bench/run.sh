#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them.
# Usage: bench/run.sh [items ...] [--repeat N] [--needles 1,2,...] [--saves N] [--cache FOLDER]
#        (default: 1,000 and 100,000 items, medians of 3 runs; see the README's Performance section)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The peers the benchmark runs beside the program's search.
if ! command -v rg >/dev/null; then
    if [[ $(id -u) -eq 0 ]]; then as_root=(); else as_root=(sudo); fi
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ripgrep
fi
VARIDA_BUILD_TARGET=varida_browse_benchmark "$root/scripts/setup.sh" build/bench Release -DVARIDA_BENCH=ON -DVARIDA_TESTS=OFF
"$root/build/bench/bench/varida_browse_benchmark" "$@"
