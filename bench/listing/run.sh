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
for mode in fast quality; do
  flag=""
  [ "$mode" = quality ] && flag="--quality"
  median_ratio "thumbnails of 1000 covers, $mode resampling, vs vipsthumbnail" \
    "$bench thumbs $covers $out $flag" \
    "vipsthumbnail --size 100x -o $out/tn_%s.jpg[Q=90] $files" \
    --warmup 1 --runs 5
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
