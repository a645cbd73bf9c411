#!/usr/bin/env bash
# Recording a CD against its parts, and loading recorded CDs at start-up.
#   1. A 400-album "disc" built from the generated corpus (10 Series of 40:
#      CBZ, solid RAR, PDF and picture-folder albums, hard links to the
#      corpus files): the whole recording against the library scan of the
#      disc plus the cover extraction of every album, in one process, same
#      run (target: at most 1.2).
#   2. 50 catalogues of 8 000 albums in all merged into a Series list of
#      2 000 library Series, in process, against `cat` of the same bytes.
# Usage: bench/cdscan/run.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../common.sh"
ensure_corpus
cmake --build "$build" --target cdscan_inproc >/dev/null
bin="$build/bench/cdscan/cdscan_inproc"
root="$work/cdscan"
disc="$root/disc"
if [ ! -f "$root/disc.done" ]; then
  rm -rf "$root" && mkdir -p "$disc"
  /usr/bin/python3 "$top/bench/rar/make_solid_rar.py" "$root/album.cbr" \
    "$corpus/pages/p001.jpg" "$corpus/pages/p002.jpg" "$corpus/pages/p003.jpg" >/dev/null
  for s in $(seq -w 1 10); do
    d="$disc/Serie $s"
    mkdir -p "$d"
    for a in $(seq -w 1 40); do
      case $((10#$a % 8)) in
        0) ln "$corpus/albums/album_stored.cbz" "$d/Album $a.cbz" ;;
        1) ln "$corpus/albums/album_deflated.cbz" "$d/Album $a.cbz" ;;
        2) ln "$root/album.cbr" "$d/Album $a.cbr" ;;
        3) ln "$corpus/albums/album.pdf" "$d/Album $a.pdf" ;;
        4) mkdir "$d/Album $a"
           for p in 001 002 003; do ln "$corpus/pages/p$p.jpg" "$d/Album $a/$p.jpg"; done ;;
        *) ln "$corpus/library/Publisher 0$((10#$s % 10))/Series 0$((10#$s % 10))0$((10#$a % 10))/Series 0$((10#$s % 10))0$((10#$a % 10)) v01.cbz" "$d/Album $a.cbz" ;;
      esac
    done
  done
  touch "$root/disc.done"
fi
read -r s c d ratio < <("$bin" scan "$disc" "${RUNS:-5}")
echo "CD recording, 400 albums: library scan $s ms + covers $c ms; recording $d ms; ratio $ratio (target 1.2)"

home="$root/home"
if [ ! -d "$home/sauv" ]; then
  "$bin" make "$home" 50 8000
fi
bytes=$(cat "$home"/sauv/*.bdlst | wc -c)
read -r med min < <("$bin" load "$home" "${RUNS:-20}")
json=$(mktemp)
hyperfine -N --style none --warmup 3 --runs 30 --export-json "$json" \
  -n cat "bash -c 'cat $home/sauv/*.bdlst > /dev/null'" >/dev/null
peer=$(/usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median']*1000)" "$json")
rm -f "$json"
/usr/bin/python3 -c "import sys; m,mn,p,b=map(float,sys.argv[1:5]); print(f'loading 50 catalogues, 8 000 albums ({b/1e6:.2f} MB) into 2 000 library Series: {m:.1f} ms in process (min {mn:.1f}); cat of the same bytes {p:.1f} ms (whole process); ratio {m/p:.2f}')" \
  "$med" "$min" "$peer" "$bytes"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
