#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh"

# The normal tests spend about half their time waiting (timers, other
# processes, Xvfb), so the Windows compile check and the sanitizer builds
# (clang-14; build-asan/ and build-tsan/) run beside them at the lowest
# priority, on the otherwise idle core time. Their output goes to a log,
# shown if they fail.
side_log=$build/side-builds.log
setsid nice -n 19 bash -c "bash '$root/scripts/check-win32.sh' && bash '$root/scripts/sanitize.sh' --build-only" \
  >"$side_log" 2>&1 &
side=$!
# Its own process group, so that stopping early stops all of it.
trap 'kill -- -$side 2>/dev/null || true' EXIT
(
  cd "$build"
  export QTWEBENGINE_DISABLE_SANDBOX=1
  ctest --output-on-failure -j2 --timeout 300
)
if ! wait $side; then
  tail -n 80 "$side_log" >&2
  echo "the Windows compile check or a sanitizer build failed (all of it in $side_log)" >&2
  exit 1
fi
trap - EXIT
echo "Windows compile check and sanitizer builds: done ($side_log)"

# The same tests under the sanitizers, then every fuzz target for a while
# over its corpus.
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/fuzz.sh" 20
