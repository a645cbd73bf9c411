#!/usr/bin/env bash
# Listing benchmarks (see README.md): the library listing against the scan
# it lists, in process, and the thumbnails of 1 000 cover copies against
# vipsthumbnail, whole processes, one thread each.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
ensure_corpus
bench="$build/bench/listing/listing_bench"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" library "$corpus/library" 7
# The HTML tab of a 5 000-Series listing: its first page against the whole
# listing read by the same renderer (offscreen).
QT_QPA_PLATFORM=offscreen "$bench" preview 5000 3 2>/dev/null

# 1 000 cover copies named as a CD scan names them: hard links to the
# corpus' 40 pages (1988 x 3056 JPEG), so they take no room.
covers="$work/listing-covers"
if [ ! -f "$covers/0001000.jpg" ]; then
  rm -rf "$covers"
  mkdir -p "$covers"
  for i in $(seq 1 1000); do
    p=$(( (i - 1) % 40 + 1 ))
    ln "$corpus/pages/p$(printf %03d $p).jpg" "$covers/$(printf %07d $i).jpg"
  done
fi
out="$work/listing-thumbs"
mkdir -p "$out"
files=$(ls "$covers"/*.jpg | tr '\n' ' ')
export VIPS_CONCURRENCY=1
# Each run makes 1 000 thumbnails (over ten seconds): fewer runs than
# median_ratio's.
thumbs_ratio() {
  local name=$1 ours=$2 peer=$3 json
  json=$(mktemp)
  hyperfine -N --style none --warmup 1 --runs 3 --export-json "$json" -n ours "$ours" -n peer "$peer" >/dev/null
  /usr/bin/python3 - "$json" "$name" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, p = r["ours"]["median"], r["peer"]["median"]
# CPU time too: on a shared machine the wall time also counts the waits
# for a core.
co = r["ours"]["user"] + r["ours"]["system"]
cp = r["peer"]["user"] + r["peer"]["system"]
print(f"{sys.argv[2]}: ours {o:.2f} s, peer {p:.2f} s, ratio {o/p:.2f}"
      f" (CPU time, means: ours {co:.2f} s, peer {cp:.2f} s, ratio {co/cp:.2f})")
PY
  rm -f "$json"
}
for mode in fast quality; do
  flag=""
  [ "$mode" = quality ] && flag="--quality"
  thumbs_ratio "thumbnails of 1000 covers, $mode resampling, vs vipsthumbnail" \
    "$bench thumbs $covers $out $flag" \
    "vipsthumbnail --size 100x -o $out/tn_%s.jpg[Q=90] $files"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
