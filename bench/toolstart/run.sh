#!/usr/bin/env bash
# Start of mxz-tool: each command that reads zip albums (scan, entries,
# pages, extract, cover) on a tiny stored CBZ (two 8 x 12 JPEG pages) against
# `bsdtar -tf` of the same archive, whole processes, warm cache.  The two
# commands alternate: ROUNDS hyperfine rounds of RUNS runs each, the order
# swapped every round, the load average (uptime) printed with every round;
# then the medians over all runs and their ratio, and the libraries each
# process loads.  First comes core_floor (built beside), a Qt Core program
# that lists the zip with libarchive and does nothing else: the least a
# command of the tool can cost.  Last, for scale, the extraction of the corpus' 40-page
# stored CBZ against `bsdtar -xf` and one PDF page against `pdfimages`.
# Usage: bench/toolstart/run.sh [BUILD_DIR]   (ROUNDS=5 RUNS=10 by default;
# TOOL=path times another mxz-tool, an older build's for instance)
set -euo pipefail
source "$(dirname "$0")/../common.sh"
for t in hyperfine bsdtar pdfimages; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
tool=${TOOL:-$build/src/tool/mxz-tool}
rounds=${ROUNDS:-5}
runs=${RUNS:-10}
w="$work/toolstart"
rm -rf "$w" && mkdir -p "$w/library/Series" "$w/out"
tiny="$w/library/Series/tiny.cbz"
/usr/bin/python3 - "$tiny" <<'PY'
import base64, sys, zipfile
# An 8 x 12 red JPEG page.
page = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQ"
    "gKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/2wBDAQMDAwQDBAgEBAgQ"
    "CwkLEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB"
    "D/wAARCAAMAAgDAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAj/xAAUEAEAAAAA"
    "AAAAAAAAAAAAAAAA/8QAFgEBAQEAAAAAAAAAAAAAAAAAAAcJ/8QAFBEBAAAAAAAAAAAAAA"
    "AAAAAAAP/aAAwDAQACEQMRAD8AnRDGqYD/2Q=="
    )
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    z.writestr("p01.jpg", page)
    z.writestr("p02.jpg", page)
PY

# libraries NAME CMD...: how many shared objects the process loads.
libraries() {
  local name=$1
  shift
  local n
  n=$(LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true)
  echo "  $name loads $n shared objects"
}

# alternate NAME OURS PEER: ROUNDS rounds of hyperfine, order swapped each
# round, then the medians over every run and their ratio.
alternate() {
  local name=$1 ours=$2 peer=$3 r
  local jsons=()
  echo "$name"
  for ((r = 1; r <= rounds; r++)); do
    local json="$w/round-$r.json"
    if ((r % 2)); then
      hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$json" \
        -n ours "$ours" -n peer "$peer" >/dev/null 2>&1
    else
      hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$json" \
        -n peer "$peer" -n ours "$ours" >/dev/null 2>&1
    fi
    echo "  round $r: load average $(uptime | sed 's/.*load average: //')"
    jsons+=("$json")
  done
  /usr/bin/python3 - "${jsons[@]}" <<'PY'
import json, statistics, sys
times = {"ours": [], "peer": []}
for f in sys.argv[1:]:
    for r in json.load(open(f))["results"]:
        times[r["command"]] += r["times"]
o, p = statistics.median(times["ours"]), statistics.median(times["peer"])
print(f"  ours {o*1000:.1f} ms, peer {p*1000:.1f} ms (medians of {len(times['ours'])} runs each), ratio {o/p:.2f}")
PY
}

peer="bsdtar -tf $tiny"
echo "tiny album: $tiny ($(stat -c %s "$tiny") bytes); peer: $peer"
alternate "floor: Qt Core + libarchive listing (core_floor)" "$build/bench/toolstart/core_floor $tiny" "$peer"
alternate "scan of a folder holding the album" "$tool scan $w/library" "$peer"
alternate "entries" "$tool entries $tiny" "$peer"
alternate "pages" "$tool pages $tiny" "$peer"
alternate "extract" "$tool extract $tiny $w/out" "$peer"
alternate "cover (decoded, resized to 100 x 150, written as PNG)" \
  "$tool cover $tiny $w/out/cover.png 100 150" "$peer"
libraries "mxz-tool entries" "$tool" entries "$tiny"
libraries "mxz-tool cover" "$tool" cover "$tiny" "$w/out/cover.png" 100 150
libraries "bsdtar -tf" bsdtar -tf "$tiny"

ensure_corpus
cbz="$corpus/albums/album_stored.cbz"
pdf="$corpus/albums/album.pdf"
mkdir -p "$w/x" "$w/pdf"
libraries "mxz-tool extract of a PDF page" "$tool" extract "$pdf" "$w/pdf" --page 1
median_ratio "extract of the 40-page stored CBZ (peer: bsdtar -xf)" \
  "$tool extract $cbz $w/x" "bsdtar -xf $cbz -C $w/x"
median_ratio "one PDF page's pictures (peer: pdfimages -j -f 1 -l 1)" \
  "$tool extract $pdf $w/pdf --page 1" "pdfimages -j -f 1 -l 1 $pdf $w/pdf/i"
echo "load average: $(uptime | sed 's/.*load average: //')"
