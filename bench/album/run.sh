#!/bin/bash
# Album extraction speed against the tools a user would otherwise run, in
# the same hyperfine runs (whole processes, warm cache, medians):
#   full extraction of the 40-page CBZ (stored, deflated)   vs bsdtar -xf
#   listing + extraction of the first page                   vs unzip -l + unzip -p
#   the pictures of one PDF page                             vs pdfimages -f N -l N -j
# Ours is measured twice: mxz-archive-bench / mxz-pdf-bench (the album code
# alone, loading only what that kind needs) and mxz-tool (which also loads
# every library the program links).
# Usage: bench/album/run.sh [BUILD_DIR]
set -eu
BUILD=${1:-/work/main/build}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
ANCHORS=${MXZ_ANCHORS:-$SRC/../shared/anchors}
WORK=${TMPDIR:-/tmp}/mxz-bench-album
CORPUS=${TMPDIR:-/tmp}/mxz-anchors/corpus
RUNS=${RUNS:-20}

for t in hyperfine bsdtar unzip pdfimages python3; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$SRC" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target mxz-archive-bench mxz-pdf-bench -j2 >/dev/null 2>&1 ||
  { echo "the benchmark commands do not build" >&2; exit 1; }
# The tool links every subsystem; leave it out when it does not build.
cmake --build "$BUILD" --target mxz-tool -j2 >/dev/null 2>&1 || echo "mxz-tool does not build: measured without it" >&2
[ -f "$CORPUS/albums/album.pdf" ] || /usr/bin/python3 "$ANCHORS/gen_corpus.py" "$CORPUS" >/dev/null

B="$BUILD/bench/album/mxz-archive-bench"
P="$BUILD/bench/album/mxz-pdf-bench"
T="$BUILD/src/tool/mxz-tool"
A="$CORPUS/albums"
PAGE=20
mkdir -p "$WORK"
O="$WORK/out"
FRESH="sh -c 'rm -rf $O; mkdir -p $O'"
tool() { # the mxz-tool row of a group, when the tool exists
  [ -x "$T" ] && printf '%s\n' -n "mxz-tool extract$1" "$T extract $2"
}

hf() { # name, then hyperfine arguments
  name=$1; shift
  hyperfine --style none -w 3 -r "$RUNS" --export-json "$WORK/$name.json" "$@" >/dev/null
}

for kind in stored deflated; do
  mapfile -t TOOL < <(tool "" "$A/album_$kind.cbz $O")
  hf extract_$kind -N --prepare "$FRESH" \
    -n "bsdtar -xf" "bsdtar -xf $A/album_$kind.cbz -C $O" \
    -n "mxz-archive-bench extract" "$B extract $A/album_$kind.cbz $O" \
    "${TOOL[@]}"
done
mapfile -t TOOL < <(tool " --first" "$A/album_deflated.cbz $O --first")
# Two peer processes against one of ours; hyperfine takes off its own shell.
hf first_page --prepare "$FRESH" \
  -n "unzip -l + unzip -p" "unzip -l $A/album_deflated.cbz >/dev/null; unzip -p $A/album_deflated.cbz p001.jpg >$O/p001.jpg" \
  -n "mxz-archive-bench extract --first" "$B extract $A/album_deflated.cbz $O --first" \
  "${TOOL[@]}"
mapfile -t TOOL < <(tool " --page" "$A/album.pdf $O --page $PAGE")
hf pdf_page -N --prepare "$FRESH" \
  -n "pdfimages -j" "pdfimages -f $PAGE -l $PAGE -j $A/album.pdf $O/i" \
  -n "mxz-pdf-bench extract --page" "$P extract $A/album.pdf $O --page $PAGE" \
  "${TOOL[@]}"

# Ratios of wall-clock medians; the CPU column (user + system, means) is
# steadier when the machine is shared.
python3 - "$WORK" <<'PY'
import json, sys, os
work = sys.argv[1]
targets = {"extract_stored": 1.1, "extract_deflated": 1.1, "first_page": 1.0, "pdf_page": 1.1}
print("%-17s %-34s %9s %6s %8s %6s" % ("group", "command", "median ms", "ratio", "cpu ms", "ratio"))
for group, target in targets.items():
    res = json.load(open(os.path.join(work, group + ".json")))["results"]
    peer, peer_cpu = res[0]["median"], res[0]["user"] + res[0]["system"]
    for r in res:
        cpu = r["user"] + r["system"]
        mark = "" if r is res[0] else "  (target <= %.1f)" % target
        print("%-17s %-34s %9.1f %6.2f %8.1f %6.2f%s" % (group, r["command"], r["median"] * 1000,
              r["median"] / peer, cpu * 1000, cpu / peer_cpu, mark))
PY
