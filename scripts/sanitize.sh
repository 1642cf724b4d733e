#!/usr/bin/env bash
# Builds the tests with clang-14's sanitizers and runs them:
#   asan  every test but the end-to-end, Wine and style ones under AddressSanitizer
#         and UndefinedBehaviorSanitizer, in build-asan/ (or $TOLVANE_ASAN_BUILD_DIR),
#         which also builds the fuzz targets (scripts/fuzz.sh runs them);
#   tsan  the connection tests (worker thread, hand-over to the window) under
#         ThreadSanitizer, in build-tsan/ (or $TOLVANE_TSAN_BUILD_DIR).
# Usage: bash scripts/sanitize.sh [--build-only] [asan] [tsan]   (both when none is named)
#   --build-only  builds, runs nothing (scripts/test.sh builds while other tests run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sanitizers/env.sh"
run=1
if [ "${1:-}" = --build-only ]; then
  run=0
  shift
fi
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(asan tsan)

for step in "${steps[@]}"; do
  case $step in
    asan)
      configure_asan
      cmake --build "$asan_build" -j2
      [ $run = 1 ] || continue
      # End-to-end tests run the real binaries, and one of them the browser
      # engine (Chromium: its own allocator, not instrumented); the style
      # tests look at the sources only; the Wine tests drive Windows programs
      # in Wine's own processes. All of them run in the normal build.
      (cd "$asan_build" && ctest --output-on-failure -j2 --timeout 300 -LE "e2e|style|wine")
      ;;
    tsan)
      configure_sanitized "$tsan_build" thread
      cmake --build "$tsan_build" -j2 --target test_core_connection test_core_session
      [ $run = 1 ] || continue
      "$tsan_build/tests/test_core_connection"
      # The session's threads without the suites that take a minute each.
      "$tsan_build/tests/test_core_session" \
        --gtest_filter='-SessionTest.AFloodOfAlertsForAMinute*:SessionTest.AFrameTrickled*'
      ;;
    *)
      echo "unknown step: $step (asan or tsan)" >&2
      exit 2
      ;;
  esac
done
