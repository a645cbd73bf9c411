#!/usr/bin/env bash
# Cover of the 40-page CBZ in a 400 x 600 panel, end to end, in process:
# ours against zipfile + Pillow draft + LANCZOS, in the same run.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
ensure_corpus
for kind in stored deflated; do
  album="$corpus/albums/album_$kind.cbz"
  read -r ours ours_min < <("$build/bench/cover/cover_inproc" "$album" 400 600 30)
  read -r peer peer_min < <(/usr/bin/python3 "$(dirname "$0")/py_cover.py" "$album" 400 600 30)
  /usr/bin/python3 -c "import sys; o,p,om,pm=map(float,sys.argv[1:5]); print(f'cover 400x600 of the {sys.argv[5]} CBZ: ours {o:.1f} ms (min {om:.1f}), Python/Pillow {p:.1f} ms (min {pm:.1f}), ratio {o/p:.2f}')" \
    "$ours" "$peer" "$ours_min" "$peer_min" "$kind"
done
