# Sourced by sanitize.sh and fuzz.sh (with $root set): where the sanitizer
# builds live, how they are configured, and the sanitizers' run-time options.
asan_build=${TOLVANE_ASAN_BUILD_DIR:-$root/build-asan}
tsan_build=${TOLVANE_TSAN_BUILD_DIR:-$root/build-tsan}
suppressions=$root/scripts/sanitizers

# configure_sanitized FOLDER SANITIZERS [CMAKE ARGUMENTS...]
# clang-14 at -O1 with line tables only: the checks need no more, and it
# builds in about half the time of the normal build's -O2 -g. No benchmarks
# and no browser-engine plugin: no test needs them.
configure_sanitized() {
  local dir=$1 sanitizers=$2
  shift 2
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DTOLVANE_SANITIZE="$sanitizers" -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_WEBVIEW=OFF \
    "$@" >/dev/null
}

# The AddressSanitizer build also holds the fuzz targets: the libraries are
# compiled once for both.
configure_asan() {
  configure_sanitized "$asan_build" address,undefined -DTOLVANE_FUZZ=ON
}

# Every finding ends the process with an error; stacks are symbolized.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0
if command -v llvm-symbolizer-14 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
  export TSAN_SYMBOLIZER_PATH=$ASAN_SYMBOLIZER_PATH UBSAN_SYMBOLIZER_PATH=$ASAN_SYMBOLIZER_PATH
fi
