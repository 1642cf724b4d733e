#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test command).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh" --target tolvane-bench
cd "$build"
QT_QPA_PLATFORM=offscreen ./bench/tolvane-bench "$@"
