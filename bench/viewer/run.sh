#!/usr/bin/env bash
# What one page turn costs outside the window, timed in-process: decoding a
# 1988 x 3056 JPEG page and drawing it for a 1920 x 1080 screen, alone and
# together, plus the reading aids' pieces (quarter turn, colour offsets).
#
#   bench/viewer/run.sh [BUILD_DIR] [WxH]     (default: build/, 1920x1080)
#
# Prints the harness's JSON (medians and minimums in ms) after the load
# average: on a shared machine the minimums are the steadier figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build}
screen=${2:-1920x1080}
anchors=$(cd "$top/../shared/anchors" && pwd)
corpus=${TMPDIR:-/tmp}/mxz-anchors/corpus
[ -f "$corpus/pages/p001.jpg" ] || /usr/bin/python3 "$anchors/gen_corpus.py" "$corpus" >/dev/null
cmake --build "$build" --target mxz-draw-bench >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/bench/viewer/mxz-draw-bench" "$corpus/pages/p001.jpg" "$screen"
