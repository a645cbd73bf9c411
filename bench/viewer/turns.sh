#!/usr/bin/env bash
# Page turns asked right after page 1 appears, on the screen: `mxzzuvariru
# ALBUM` against zathura (+ cb), Evince and Okular, timed by the anchors'
# viewer_anchor.py (its own Xvfb 1920x1080 with matchbox, the centre of the
# screen polled every 10 ms, viewers interleaved round by round).
#   1. the 40-page album (46 MB deflated CBZ, 1988x3056 JPEG pages): first page,
#      and the turn asked after 2 s of idle time;
#   2. the same album, the next-page key sent 0.3 s after page 1 appears
#      (while our viewer still extracts the album);
#   3. a 200-page album (p001/p002 the red and green pages, p003..p200 copies
#      of the other pages), key 0.3 s after page 1.
# A turn the harness gives up on (30 s) counts as lost.  Prints every run,
# the medians, the load before and after, and the ratios ours / best peer.
#
#   bench/viewer/turns.sh [BUILD_DIR]        (RUNS=7, VIEWERS="zathura evince okular",
#                                             MXZ=another mxzzuvariru executable)
#
# The peers and the harness's X tools are not build or test dependencies:
# installed here with apt-get when missing, if we are root.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-7}
viewers=${VIEWERS:-zathura evince okular}
mxz=${MXZ:-$build/src/app/mxzzuvariru}
[ -x "$mxz" ] || { echo "no $mxz: build the target mxzzuvariru first" >&2; exit 1; }

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || echo "$p"
  done
}
need=(xvfb matchbox-window-manager dbus python3-xlib python3-pil python3-numpy)
peers=()
for v in $viewers; do
  case $v in
    zathura) peers+=(zathura zathura-cb) ;;
    *) peers+=("$v") ;;
  esac
done
todo=$(missing "${need[@]}" "${peers[@]}")
if [ -n "$todo" ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing" $todo "..." >&2
    if ! apt-get install -y --no-install-recommends $todo >/dev/null 2>&1; then
      apt-get update >/dev/null 2>&1 || true
      # A peer that cannot be installed is left out (the harness skips it).
      apt-get install -y --no-install-recommends $(missing "${need[@]}") >/dev/null
      for p in $(missing "${peers[@]}"); do
        apt-get install -y --no-install-recommends "$p" >/dev/null 2>&1 || echo "could not install $p: left out" >&2
      done
    fi
  else
    echo "missing packages:" $todo "(apt-get install --no-install-recommends ...)" >&2
    todo=$(missing "${need[@]}")
    [ -z "$todo" ] || exit 1
  fi
fi

album="$work/viewer-anchor.cbz"
album200="$work/viewer-anchor-200.cbz"
if [ ! -f "$album" ]; then
  echo "writing the 40-page album $album..." >&2
  /usr/bin/python3 "$anchors/viewer_anchor.py" make-album "$album" >/dev/null
fi
if [ ! -f "$album200" ] || [ "$album200" -ot "$album" ]; then
  /usr/bin/python3 "$here/turns.py" album200 "$album" "$album200" >/dev/null
fi

out="$work/turns"
mkdir -p "$out"
anchor() {
  local json=$1
  shift
  /usr/bin/python3 "$anchors/viewer_anchor.py" run --runs "$runs" --mxz "$mxz" --json "$json" "$@" \
    mxzzuvariru $viewers
}
echo "load before: $(uptime)"
echo "== 40 pages, key 2 s after page 1"
anchor "$out/default.json" --album "$album"
echo "== 40 pages, key 0.3 s after page 1"
anchor "$out/settle40.json" --album "$album" --settle 0.3
echo "== 200 pages, key 0.3 s after page 1"
anchor "$out/settle200.json" --album "$album200" --settle 0.3
echo "load after: $(uptime)"
/usr/bin/python3 "$here/turns.py" report default="$out/default.json" \
  settle40="$out/settle40.json" settle200="$out/settle200.json"
