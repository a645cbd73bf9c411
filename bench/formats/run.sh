#!/usr/bin/env bash
# Decoding of a 1988 x 3056 page in WebP, AVIF and JPEG XL, whole processes in
# one hyperfine run each: `decode-webp`, `decode-avif`, `decode-jxl` (the
# reader the program's decoder entry point uses for that format, in a process
# that loads Qt Gui and that format's library alone) against each format's own
# command-line decoder, both writing the same file from the same bytes:
#   WebP     dwebp -ppm                   raw RGB PPM
#   JPEG XL  djxl OUT.ppm                 raw RGB PPM (its default threads, and one thread)
#   AVIF     avifdec --png-compress 0     PNG without compression (avifdec writes no PPM)
# The page is the corpus' first JPEG page, converted with cwebp -q 85,
# avifenc -s 6 and cjxl -d 1 (made once, kept in the work folder).  The
# outputs go to /dev/shm when there is one, so that no disk write is timed.
# Then `decode-any` (through the entry point itself, every picture library
# loaded) on the WebP page, and the process start alone: an 8 x 8 WebP.
# Each line also gives the ratio of the mean CPU times (user + system).
# Usage: bench/formats/run.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../common.sh"
for t in hyperfine cwebp dwebp avifenc avifdec cjxl djxl; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
ensure_corpus
cmake --build "$build" --target decode-webp decode-avif decode-jxl decode-any >/dev/null
ours="$build/bench/formats/decode"
w="$work/formats"
O="$w/out"
[ -d /dev/shm ] && [ -w /dev/shm ] && O=/dev/shm/mxz-formats
mkdir -p "$O"
src="$corpus/pages/p001.jpg"
[ -s "$w/page.webp" ] || cwebp -quiet -q 85 "$src" -o "$w/page.webp"
[ -s "$w/page.avif" ] || avifenc -j 2 -s 6 "$src" "$w/page.avif" >/dev/null
if [ ! -s "$w/tiny.webp" ]; then
  { printf 'P6\n8 8\n255\n'; head -c 192 /dev/zero; } >"$w/tiny.ppm"
  cwebp -quiet "$w/tiny.ppm" -o "$w/tiny.webp"
fi
[ -s "$w/page.jxl" ] || cjxl "$src" "$w/page.jxl" --lossless_jpeg=0 -d 1 >/dev/null 2>&1

# ratio NAME OURS PEER [hyperfine options...]: medians of the wall-clock
# times and their ratio, as median_ratio prints them, and the ratio of the
# mean CPU times (user + system), steadier when other work shares the machine.
ratio() {
  local name=$1 ours=$2 peer=$3 json
  shift 3
  json=$(mktemp)
  hyperfine -N --style none --warmup 3 --runs "${RUNS:-20}" "$@" --export-json "$json" \
    -n ours "$ours" -n peer "$peer" >/dev/null
  /usr/bin/python3 - "$json" "$name" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, p = r["ours"], r["peer"]
oc, pc = o["user"] + o["system"], p["user"] + p["system"]
print(f"{sys.argv[2]}: ours {o['median']*1000:.1f} ms, peer {p['median']*1000:.1f} ms, "
      f"ratio {o['median']/p['median']:.2f}; CPU {oc*1000:.1f} / {pc*1000:.1f} ms, ratio {oc/pc:.2f}")
PY
  rm -f "$json"
}

echo "load: $(uptime)"
ratio "decode WebP page to PPM (peer: dwebp -ppm)" \
  "$ours-webp $w/page.webp $O/o.ppm" "dwebp -quiet $w/page.webp -ppm -o $O/p.ppm"
ratio "decode AVIF page to uncompressed PNG (peer: avifdec --png-compress 0)" \
  "$ours-avif $w/page.avif $O/o.png" "avifdec $w/page.avif $O/p.png --png-compress 0" --output=null
ratio "decode JPEG XL page to PPM (peer: djxl, its default threads)" \
  "$ours-jxl $w/page.jxl $O/o.ppm" "djxl $w/page.jxl $O/p.ppm --quiet"
ratio "decode JPEG XL page to PPM (peer: djxl --num_threads=1)" \
  "$ours-jxl $w/page.jxl $O/o.ppm" "djxl $w/page.jxl $O/p.ppm --quiet --num_threads=1"
ratio "decode WebP page to PPM through the entry point, all libraries (peer: dwebp -ppm)" \
  "$ours-any $w/page.webp $O/o.ppm" "dwebp -quiet $w/page.webp -ppm -o $O/p.ppm"
ratio "process start: decode an 8 x 8 WebP picture to PPM (peer: dwebp -ppm)" \
  "$ours-webp $w/tiny.webp $O/o.ppm" "dwebp -quiet $w/tiny.webp -ppm -o $O/p.ppm"
echo "load: $(uptime)"
rm -rf "$O"
