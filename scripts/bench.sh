#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test command).
#
#   bash scripts/bench.sh                 everything: alert intake, the other in-process
#                                         benchmarks (the server's reading of quote answers
#                                         and its rules on the whole market among them), the
#                                         server polling live quotes, then the whole-process
#                                         one (client vs a bare Qt dialog, and its exit time)
#   bash scripts/bench.sh --process       alert intake through the client session, then
#                                         the whole-process benchmark
#   bash scripts/bench.sh --benchmark_filter=Intake   in-process benchmarks, Google Benchmark flags
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh" --target tolvane-bench tolvane-intake-bench tolvane-process-bench \
  tolvane-live-quotes-bench tolvane-server-bench
cd "$build"

run_process_bench() {
  # Start-up and memory are measured on a real X display: a private Xvfb
  # with openbox unless one is given.
  if [ -n "${DISPLAY:-}" ]; then
    ./bench/tolvane-process-bench
    return
  fi
  local n=70
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  DISPLAY=":$n" openbox >/dev/null 2>&1 &
  local wm=$!
  sleep 1
  DISPLAY=":$n" ./bench/tolvane-process-bench || true
  kill "$wm" "$xvfb" 2>/dev/null || true
}

# Intake beside decoding alone: the two interleaved over six rounds, so a
# machine whose speed drifts (a shared virtual one) slows both alike; compare
# the medians.
run_intake_bench() {
  ./bench/tolvane-intake-bench --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"
}

# Intake first: right after the whole-process benchmark (a browser engine of
# 200 MB started and ended) the kernel is still reclaiming and a two-thread
# pipeline loses a third of its speed to it, a single thread much less.
if [ "${1:-}" = "--process" ]; then
  run_intake_bench
  run_process_bench
  exit 0
fi
run_intake_bench "$@"
./bench/tolvane-server-bench "$@"
QT_QPA_PLATFORM=offscreen ./bench/tolvane-bench "$@"
if [ $# -eq 0 ]; then
  # The alert server on the whole market's quotes from a local endpoint.
  ./bench/tolvane-live-quotes-bench "$build"
  run_process_bench
fi
