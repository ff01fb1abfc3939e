#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them.
# Usage: bench/run.sh [items ...] [--repeat N]      (default: 1,000 and 100,000 items, medians of 3 runs)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VARIDA_BUILD_TARGET=varida_browse_benchmark "$root/scripts/setup.sh" build/bench Release -DVARIDA_BENCH=ON -DVARIDA_TESTS=OFF
"$root/build/bench/bench/varida_browse_benchmark" "$@"
