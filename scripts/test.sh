#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh"
bash "$root/scripts/check-win32.sh"
cd "$build"
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --output-on-failure -j2 --timeout 300
# The same tests under the sanitizers, then every fuzz target for a while
# over its corpus (clang-14; build-asan/ and build-tsan/).
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/fuzz.sh" 20
