#!/usr/bin/env bash
# Builds the Debian packages (build/package/tolvane_<version>_<arch>.deb and
# tolvane-help_<version>_<arch>.deb): installs
# what is missing, builds, then cpack with the dependencies computed from the
# binaries (dpkg-shlibdeps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh"
cd "$build"
cpack -G DEB -B "$build/package"
ls "$build"/package/*.deb
