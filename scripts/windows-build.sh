#!/usr/bin/env bash
# Cross-builds Tolvane for Windows with Debian's mingw-w64 compilers, on a
# Debian 12 machine, as root or with sudo (it installs its own packages):
#
#   1. Qt 6 (Core, Gui, Widgets, Network, Test) from Debian's own qt6-base
#      source package, for x86_64-w64-mingw32; JsonCpp and libxlsxwriter from
#      their Debian source packages; zlib from Debian's mingw package. These
#      go to a cache folder outside the clone, keyed by their versions and
#      flags, so only the first run builds them:
#      ${XDG_CACHE_HOME:-~/.cache}/tolvane-windows;
#   2. the client and the alert server for Windows (build-windows/), their
#      folder (build-windows/stage/Tolvane), a portable .zip and an installer
#      (build-windows/package/);
#   3. the tests of the Windows client under Wine (label windows), driven by
#      the Linux build's test program and alert server (build/).
#
#   bash scripts/windows-build.sh                 everything above
#   bash scripts/windows-build.sh --deps-only     only step 1
#   bash scripts/windows-build.sh --no-tests      steps 1 and 2
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TOLVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvane-windows}
jobs=${TOLVANE_JOBS:-2}
deps_only=false
run_tests=true
[ "${1:-}" = "--deps-only" ] && deps_only=true
[ "${1:-}" = "--no-tests" ] && run_tests=false

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev wine64 nsis zip
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source packages: a deb-src entry of our own beside the machine's binary
# sources, for the same archive and suites.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/tolvane-deb-src.sources
  [ -f "$list" ] && return 0
  local from=/etc/apt/sources.list.d/debian.sources
  if [ -f "$from" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$from" | $SUDO tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/tolvane-deb-src.list >/dev/null
  else
    echo "windows-build: no apt sources to take a deb-src entry from" >&2
    return 1
  fi
  $SUDO apt-get update -qq
}

# The source of a Debian package, unpacked in $cache/src (once).
fetch_source() {
  local package=$1
  mkdir -p "$cache/src"
  local dir
  dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-*" | head -n1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$cache/src" && apt-get source -qq "$package" >/dev/null 2>&1)
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "windows-build: no source of $package" >&2; return 1; }
  echo "$dir"
}

toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Qt: what is built, and with which flags, names its folder in the cache.
QT_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF
  -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_testlib=ON
  # Debian's tarball leaves out Qt's copy of the Wintab headers, which the
  # Windows plugin's tablet support needs; the client has no use for tablets.
  -DFEATURE_tabletevent=OFF
)
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_key=$(printf '%s\n' "$qt_version" "${QT_FLAGS[@]}" "$(sha256sum <"$toolchain")" opengl-guard |
  sha256sum | cut -c1-12)
qt_prefix=$cache/qt-${qt_version%%+*}-$qt_key

build_qt() {
  [ -f "$qt_prefix/.done" ] && return 0
  local src
  src=$(fetch_source qt6-base)
  # Qt 6.4's Windows plugin asks for dynamic OpenGL without asking for
  # OpenGL, which this build leaves out.
  sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
  local build=$cache/build-qt-$qt_key
  rm -rf "$build" "$qt_prefix"
  echo "windows-build: building Qt ${qt_version%%+*} for Windows (the first time only; about 40 minutes on two cores)"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${QT_FLAGS[@]}" >"$cache/qt-configure.log" 2>&1 ||
    { tail -40 "$cache/qt-configure.log"; return 1; }
  cmake --build "$build" -j"$jobs" >"$cache/qt-build.log" 2>&1 || { tail -40 "$cache/qt-build.log"; return 1; }
  cmake --install "$build" >"$cache/qt-install.log" 2>&1 || { tail -40 "$cache/qt-install.log"; return 1; }
  rm -rf "$build"
  touch "$qt_prefix/.done"
}

build_qt
echo "windows-build: Qt for Windows in $qt_prefix"


# JsonCpp and libxlsxwriter from their Debian sources; zlib is Debian's
# mingw package. Installed together in one prefix with pkg-config files.
deps_key=$(printf '%s\n' "$(dpkg-query -W -f='${Version}' libjsoncpp-dev libxlsxwriter-dev libz-mingw-w64-dev)" \
  "$(sha256sum <"$toolchain")" | sha256sum | cut -c1-12)
deps_prefix=$cache/deps-$deps_key

build_deps() {
  [ -f "$deps_prefix/.done" ] && return 0
  rm -rf "$deps_prefix"
  local src build
  src=$(fetch_source libjsoncpp)
  build=$cache/build-jsoncpp
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps_prefix" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DBUILD_OBJECT_LIBS=OFF \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON >"$cache/deps.log" 2>&1
  cmake --build "$build" -j"$jobs" >>"$cache/deps.log" 2>&1
  cmake --install "$build" >>"$cache/deps.log" 2>&1
  rm -rf "$build"

  src=$(fetch_source libxlsxwriter)
  build=$cache/build-xlsxwriter
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps_prefix" \
    -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    >>"$cache/deps.log" 2>&1
  cmake --build "$build" -j"$jobs" >>"$cache/deps.log" 2>&1
  cmake --install "$build" >>"$cache/deps.log" 2>&1
  rm -rf "$build"
  touch "$deps_prefix/.done"
}

build_deps || { tail -30 "$cache/deps.log"; exit 1; }
echo "windows-build: JsonCpp and libxlsxwriter for Windows in $deps_prefix"
$deps_only && exit 0

# The program's icon, drawn by its own icon code in a build for this machine
# (the one the tests use too), in the sizes Windows shows.
bash "$root/scripts/install-deps.sh"
linux_build=${TOLVANE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$jobs" --target tolvane_icon_files >/dev/null
icons=$linux_build/packaging/icons
mkdir -p "$cache/icon"
icon=$cache/icon/tolvane.ico
convert "$icons/16x16/apps/tolvane.png" "$icons/24x24/apps/tolvane.png" \
  "$icons/32x32/apps/tolvane.png" "$icons/48x48/apps/tolvane.png" \
  "$icons/64x64/apps/tolvane.png" "$icons/256x256/apps/tolvane.png" "$icon"

# The client and the alert server.
build=${TOLVANE_WINDOWS_BUILD_DIR:-$root/build-windows}
export PKG_CONFIG_LIBDIR=$deps_prefix/lib/pkgconfig
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$qt_prefix;$deps_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF \
  -DTOLVANE_BUILD_WEBVIEW=OFF -DTOLVANE_WINDOWS_ICON="$icon" >"$cache/tolvane-configure.log" 2>&1 || { tail -40 "$cache/tolvane-configure.log"; exit 1; }
cmake --build "$build" -j"$jobs"

# What users get: the programs with every DLL they load beside them.
version=$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$build/stage/Tolvane
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
bin=$stage/bin
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do cp "$qt_prefix/bin/$dll.dll" "$bin/"; done
mkdir -p "$bin/plugins/platforms" "$bin/plugins/styles" "$bin/translations"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$bin/plugins/platforms/"
if [ -f "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" ]; then
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$bin/plugins/styles/"
fi
cp "$deps_prefix"/bin/*.dll "$bin/"
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$bin/"
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_runtime/libstdc++-6.dll" "$gcc_runtime/libgcc_s_seh-1.dll" "$bin/"
# Qt's own texts (buttons of message boxes, file dialogs) in Chinese.
cp /usr/share/qt6/translations/qt_zh_CN.qm /usr/share/qt6/translations/qtbase_zh_CN.qm \
  "$bin/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$bin/qt.conf"
echo "windows-build: the programs in $stage"

# The portable .zip and the installer.
out=$build/package
mkdir -p "$out"
zip_file=$out/tolvane-$version-windows-x64.zip
setup_file=$out/tolvane-$version-windows-x64-setup.exe
rm -f "$zip_file" "$setup_file"
(cd "$build/stage" && zip -qr "$zip_file" Tolvane)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup_file" -DICON="$icon" \
  "$root/packaging/windows/tolvane.nsi" >"$cache/nsis.log" 2>&1 || { cat "$cache/nsis.log"; exit 1; }
echo "windows-build: $(du -h "$zip_file" | cut -f1) $zip_file"
echo "windows-build: $(du -h "$setup_file" | cut -f1) $setup_file"

$run_tests || exit 0
# The tests: the Linux build's test program and alert server.
cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_WINDOWS_STAGE="$stage" >/dev/null
cmake --build "$linux_build" -j"$jobs" --target test_windows tolvane-server
(cd "$linux_build" && ctest -L windows --output-on-failure)
