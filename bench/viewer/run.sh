#!/usr/bin/env bash
# What one page turn costs outside the window, timed in-process: decoding a
# 1988 x 3056 JPEG page and drawing it for a 1920 x 1080 screen, alone and
# together, plus the reading aids' pieces (quarter turn, colour offsets);
# then the viewer window itself (mxz-viewer-bench): page turns, opening to
# the first page and memory, each against its in-process peer.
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
cmake --build "$build" --target mxz-draw-bench mxz-viewer-bench >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/bench/viewer/mxz-draw-bench" "$corpus/pages/p001.jpg" "$screen"
# The window: turns against reading and drawing a page, opening against
# extracting the album and reading and drawing its first page, memory over
# 540 turns; the stored and the deflated 40-page album.
for kind in stored deflated; do
  echo "album_$kind.cbz, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  QT_QPA_PLATFORM=offscreen "$build/bench/viewer/mxz-viewer-bench" \
    "$corpus/albums/album_$kind.cbz" "$screen" --turns "${TURNS:-500}" --opens "${OPENS:-10}"
done
