#!/usr/bin/env bash
# Time of a language switch in process over every window of the program:
# offscreen (no X server needed), then with the main window on an X server
# of its own (Xvfb 1920x1080 + openbox), each switch timed until the window
# has laid itself out again, painted and flushed.  Targets: under 50 ms, and
# under 25 ms painted.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
QT_QPA_PLATFORM=offscreen "$build/bench/language/language_bench" "${RUNS:-50}" 2>/dev/null
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  display=":$((70 + RANDOM % 20))"
  Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY="$display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/language/language_bench" "${RUNS:-50}" --shown \
    2>/dev/null | head -n 1
  kill "$wm" "$xvfb" 2>/dev/null || true
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
