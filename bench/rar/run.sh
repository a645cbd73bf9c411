#!/bin/bash
# Solid RAR album extraction against The Unarchiver's `unar`, in the same
# hyperfine runs (whole processes, warm cache, medians):
#   a solid RAR 4 album of the 40 JPEG pages of the anchors corpus
#   ours: mxz-rar-bench extract (the program's path: libarchive gives up on
#         solid RAR 4, libunarr reads the album) and the libunarr engine alone
#   peer: unar -q -f -D -o DIR
# The album is written by make_solid_rar.py (see there why and how).
# Usage: bench/rar/run.sh [BUILD_DIR]
set -eu
BUILD=${1:-/work/main/build}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
ANCHORS=${MXZ_ANCHORS:-$SRC/../shared/anchors}
WORK=${TMPDIR:-/tmp}/mxz-bench-rar
CORPUS=${TMPDIR:-/tmp}/mxz-anchors/corpus
RUNS=${RUNS:-20}

for t in hyperfine unar unzip; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$SRC" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target mxz-rar-bench -j2 >/dev/null 2>&1 ||
  { echo "mxz-rar-bench does not build" >&2; exit 1; }
[ -f "$CORPUS/albums/album_stored.cbz" ] || /usr/bin/python3 "$ANCHORS/gen_corpus.py" "$CORPUS" >/dev/null

B="$BUILD/bench/rar/mxz-rar-bench"
ALBUM="$WORK/album_solid.cbr"
mkdir -p "$WORK"
if [ ! -f "$ALBUM" ]; then
  rm -rf "$WORK/pages" && mkdir -p "$WORK/pages"
  unzip -q -j "$CORPUS/albums/album_stored.cbz" -d "$WORK/pages"
  /usr/bin/python3 "$SRC/bench/rar/make_solid_rar.py" "$ALBUM" $(ls "$WORK"/pages/*.jpg | sort)
fi
O="$WORK/out"
# The album must read whole, and the same, with both.
rm -rf "$O" && mkdir -p "$O/unar" "$O/ours"
unar -q -f -D -o "$O/unar" "$ALBUM" >/dev/null
"$B" extract "$ALBUM" "$O/ours"
diff -r "$O/unar" "$O/ours" >/dev/null || { echo "the extractions differ" >&2; exit 1; }
echo "album: $(ls "$O/ours" | wc -l) pages, $(stat -c %s "$ALBUM") bytes"

FRESH="sh -c 'rm -rf $O; mkdir -p $O'"
hyperfine -N --style none -w 3 -r "$RUNS" --prepare "$FRESH" --export-json "$WORK/solid.json" \
  -n "unar" "unar -q -f -D -o $O $ALBUM" \
  -n "mxz-rar-bench extract" "$B extract $ALBUM $O" \
  -n "mxz-rar-bench extract --unarr" "$B extract $ALBUM $O --unarr" >/dev/null

/usr/bin/python3 - "$WORK/solid.json" <<'PY'
import json, sys
res = json.load(open(sys.argv[1]))["results"]
peer, peer_cpu = res[0]["median"], res[0]["user"] + res[0]["system"]
print("%-32s %9s %6s %8s %6s" % ("command", "median ms", "ratio", "cpu ms", "ratio"))
for r in res:
    cpu = r["user"] + r["system"]
    mark = "" if r is res[0] else "  (target <= 1.0)"
    print("%-32s %9.1f %6.2f %8.1f %6.2f%s" % (r["command"], r["median"] * 1000, r["median"] / peer,
          cpu * 1000, cpu / peer_cpu, mark))
PY
