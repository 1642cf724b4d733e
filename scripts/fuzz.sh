#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (in build-asan/, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a while over its corpus,
# two at a time. Fails when a target finds a crash, a leak or a broken check.
# Usage: bash scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]   (default 20, all)
#   TOLVANE_FUZZ_FLAGS  more libFuzzer flags, e.g. "-runs=10000000"
# Each target's corpus grows in build-asan/fuzz-corpus/<target>, its seeds
# (written afresh by the target itself) are in build-asan/fuzz-seeds/<target>,
# crashing inputs go to build-asan/fuzz-crashes/ and logs to build-asan/fuzz-logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sanitizers/env.sh"
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(frame_decoder dispatch scrambled_file day_alerts
  alert_catalogue pool_file fund_journal client_frame_reader conversation quote_answer)

configure_asan
cmake --build "$asan_build" -j2 --target tolvane_fuzz
# Several targets write files for every input: keep them in memory when we can.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$asan_build"/fuzz-{corpus,seeds,crashes,logs}

run() {
  local t=$1 exe=$asan_build/fuzz/fuzz_$1 log=$asan_build/fuzz-logs/$1.log
  rm -rf "$asan_build/fuzz-seeds/$t"
  "$exe" --write-seeds="$asan_build/fuzz-seeds/$t" >"$log" 2>&1
  mkdir -p "$asan_build/fuzz-corpus/$t"
  local dict=()
  case $t in dispatch | day_alerts | alert_catalogue | conversation) dict=(-dict="$root/fuzz/json.dict") ;; esac
  # A single input that runs for 25 s counts as a hang; leaks count as crashes.
  QT_QPA_PLATFORM=offscreen "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$asan_build/fuzz-crashes/$t-" "${dict[@]}" \
    ${TOLVANE_FUZZ_FLAGS:-} "$asan_build/fuzz-corpus/$t" "$asan_build/fuzz-seeds/$t" >>"$log" 2>&1
}

summary() {
  local t=$1 log=$asan_build/fuzz-logs/$1.log
  local done runs
  done=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  printf '%-20s %s, %s runs\n' "$t" "${done:-no coverage line}" "$runs"
}

failed=()
pids=()
names=()
wait_one() {
  # Waits for the oldest run still going and records how it ended.
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    summary "$name"
  else
    summary "$name"
    failed+=("$name")
    tail -n 60 "$asan_build/fuzz-logs/$name.log" >&2
  fi
}
for t in "${targets[@]}"; do
  [ ${#pids[@]} -lt 2 ] || wait_one
  run "$t" &
  pids+=($!)
  names+=("$t")
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in $asan_build/fuzz-crashes/)" >&2
  exit 1
fi
