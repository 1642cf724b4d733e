#!/usr/bin/env bash
# Compiles the Windows platform files (*_win.cpp) with the mingw-w64 cross
# compiler, so they are known to build for Windows without a Windows machine.
# Files that use Qt are compiled against this machine's Qt 6 headers (the
# same Qt version; the Windows build uses Qt's Windows headers, which declare
# the same API); nothing is linked. Fails on any compile error.
#
#   bash scripts/check-win32.sh          the Windows platform files (the test command runs this)
#   bash scripts/check-win32.sh --all    every source a Windows build compiles (a few minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The posix thread model: std::thread and std::mutex, as Qt's MinGW builds use.
cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
if [ -z "$cxx" ]; then
  echo "x86_64-w64-mingw32-g++-posix is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# JsonCpp's and zlib's headers alone, not the rest of this system's /usr/include.
mkdir -p "$out/include"
cp -r /usr/include/jsoncpp/json "$out/include/"
cp /usr/include/zlib.h /usr/include/zconf.h "$out/include/"

flags=(-std=c++17 -Wall -Wextra -I src -I server -isystem "$out/include" -isystem "$qt")
for module in QtCore QtGui QtWidgets QtNetwork QtMultimedia QtWebEngineCore QtWebEngineWidgets; do
  flags+=(-isystem "$qt/$module")
done

if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(find src server -name '*.cpp' ! -name '*_posix.cpp' ! -name '*_x11.cpp' | sort)
else
  mapfile -t files < <(find src server -name '*_win.cpp' | sort)
fi

compile() {
  local f=$1
  if "$cxx" "${flags[@]}" -c "$f" -o "$out/$(echo "$f" | tr / _).o" 2>"$out/$(echo "$f" | tr / _).err"; then
    echo "compiled $f"
  else
    echo "FAILED $f" >&2
    cat "$out/$(echo "$f" | tr / _).err" >&2
    return 1
  fi
}
# Two at a time (the machines have two cores).
failed=0
running=()
for f in "${files[@]}"; do
  compile "$f" &
  running+=($!)
  if [ ${#running[@]} -ge 2 ]; then
    wait "${running[0]}" || failed=$((failed + 1))
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
if [ "$failed" -ne 0 ]; then
  echo "$failed of ${#files[@]} Windows files did not compile" >&2
  exit 1
fi
echo "${#files[@]} Windows files compiled"
