#!/usr/bin/env bash
# Compiles the Windows platform files (*_win.cpp) that need no Qt with the
# mingw-w64 cross compiler, so they are known to build for Windows without a
# Windows machine. Files that reach a Qt header are listed and skipped: there
# is no Qt for the cross compiler here. Fails on any compile error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cxx=$(command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$cxx" ]; then
  echo "x86_64-w64-mingw32-g++ is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
flags=(-std=c++17 -Wall -Wextra -I src -I server)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Whether a file reaches a Qt header, directly or through the project's own
# headers: -MG names headers the compiler cannot find instead of failing.
uses_qt() {
  local deps
  deps=$("$cxx" "${flags[@]}" -M -MG "$1" 2>/dev/null | tr ' \\' '\n\n' || true)
  grep -Eq '^Qt?[A-Z][A-Za-z]*$|^Qt[A-Za-z]*/' <<<"$deps"
}

mapfile -t files < <(find src server -name '*_win.cpp' | sort)
compiled=0
failed=0
skipped=()
for f in "${files[@]}"; do
  if uses_qt "$f"; then
    skipped+=("$f")
    continue
  fi
  echo "compiling $f"
  if ! "$cxx" "${flags[@]}" -c "$f" -o "$out/$(basename "$f" .cpp).o"; then
    failed=$((failed + 1))
  fi
  compiled=$((compiled + 1))
done
for f in "${skipped[@]}"; do echo "skipped (uses Qt): $f"; done
if [ "$failed" -ne 0 ]; then
  echo "$failed of $compiled Windows files did not compile" >&2
  exit 1
fi
echo "$compiled Windows files compiled, ${#skipped[@]} skipped"
