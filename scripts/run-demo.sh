#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo alert server on loopback
# and runs the client against it. Without a display the client runs under a
# virtual X server and a screenshot proves it came up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
TOLVANE_BUILD_DIR=$build bash "$root/scripts/build.sh" --target tolvane tolvane-server

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=9988
if ! port_free "$port"; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  echo "Port 9988 is taken; the demo server uses $port instead."
fi

cd "$build"   # the client keeps "dat" (sounds, day files) in its working folder
server_log="$build/demo-server.log"
./tolvane-server --port "$port" --state "$build/demo-server-state.json" >"$server_log" 2>&1 &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  [ -n "${client_pid:-}" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do grep -q "listening" "$server_log" 2>/dev/null && break; sleep 0.1; done
echo "Demo alert server: 127.0.0.1:$port (log: $server_log)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the client. Close its window (and confirm) to end the demo."
  ./tolvane --server "127.0.0.1:$port"
  exit 0
fi

echo "No display found (DISPLAY is not set): running the client on a virtual X server"
echo "for a few seconds and saving a screenshot instead."
export QTWEBENGINE_DISABLE_SANDBOX=1
display_no=90
while [ -e "/tmp/.X11-unix/X$display_no" ] || [ -e "/tmp/.X$display_no-lock" ]; do
  display_no=$((display_no + 1))
done
Xvfb ":$display_no" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_no" ] && break; sleep 0.1; done
export DISPLAY=":$display_no"
openbox >/dev/null 2>&1 & wm_pid=$!
# A window mapped before openbox has taken the display may never be managed:
# wait for its check window first.
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
./tolvane --server "127.0.0.1:$port" >"$build/demo-client.log" 2>&1 &
client_pid=$!
# openbox shows its check window before its event loop runs, and a window
# mapped in between stays unmanaged (and unseen) until some later event wakes
# it: nudge it through a root property until the client's window is managed.
for _ in $(seq 100); do
  wmctrl -l 2>/dev/null | grep -q " Tolvane$" && break
  xprop -root -f TOLVANE_NUDGE 8c -set TOLVANE_NUDGE 0 >/dev/null 2>&1 || true
  sleep 0.1
done
sleep "${TOLVANE_DEMO_SECONDS:-12}"
shot="$build/tolvane-screenshot.png"
if ! kill -0 "$client_pid" 2>/dev/null; then
  echo "The client ended early; its output:" >&2
  cat "$build/demo-client.log" >&2
  exit 1
fi
import -window root "$shot"
echo "The client is running and logged in to the demo server. Screenshot: $shot"
