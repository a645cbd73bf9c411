#!/usr/bin/env bash
# Where the launch of `mxzzuvariru ALBUM` goes, on the anchors' 40-page CBZ
# (1988x3056 JPEG pages): the process start (exec, libraries, application
# object) with hyperfine, then the in-process steps up to page 1 drawn on a
# 1920x1080 screen and the page turn (offscreen: no X server needed).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
album="$work/viewer-anchor.cbz"
if [ ! -f "$album" ]; then
  echo "writing the 40-page album $album..." >&2
  /usr/bin/python3 "$anchors/viewer_anchor.py" make-album "$album" >/dev/null
fi
runs=${RUNS:-10}
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME="$work/launch-xdg/data" XDG_CONFIG_HOME="$work/launch-xdg/config"
json=$(mktemp)
hyperfine -N --style none --warmup 3 --runs 20 --export-json "$json" \
  -n start "$build/bench/launch/launch_inproc --noop" >/dev/null
/usr/bin/python3 - "$json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f"process start (exec, Qt libraries, QApplication)  median {r['median']*1000:8.1f} ms   min {r['min']*1000:8.1f} ms")
PY
rm -f "$json"
"$build/bench/launch/launch_inproc" "$album" "$runs" 1920 1080 2>/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
