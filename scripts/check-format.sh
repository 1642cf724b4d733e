#!/usr/bin/env bash
# Fails, naming the files, when a C++ file is not laid out as .clang-format
# says. Fix with: bash scripts/check-format.sh --fix
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format-14 is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(find src server tests bench fuzz \( -name '*.h' -o -name '*.cpp' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
if ! report=$("$format" --dry-run -Werror "${files[@]}" 2>&1); then
  # Each unformatted spot is reported as "file:line:col: error: ..."; name the files.
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /' >&2
  echo "run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
