#!/usr/bin/env bash
# Cover of a 40-page cb7 (solid 7-Zip) and cbt (plain tar) album, whole
# processes in one hyperfine run each: `mxz-tool cover` (lists the album,
# extracts the first page alone, decodes it for a 400 x 600 box and writes
# a PNG) against the archiver extracting that page followed by djpeg.
# Usage: bench/cover/run_7z_tar.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../common.sh"
for t in hyperfine 7zz bsdtar djpeg unzip; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
ensure_corpus
tool="$build/src/tool/mxz-tool"
w="$work/cover-7z-tar"
rm -rf "$w" && mkdir -p "$w/pages" "$w/out"
unzip -q -j "$corpus/albums/album_stored.cbz" -d "$w/pages"
first=$(cd "$w/pages" && ls *.jpg | sort | head -1)
(cd "$w/pages" && 7zz a -t7z -ms=on -bd "$w/album.cb7" $(ls *.jpg | sort) >/dev/null)
(cd "$w/pages" && bsdtar -cf "$w/album.cbt" $(ls *.jpg | sort))
echo "albums: $(ls "$w/pages" | wc -l) pages; first page $first"
O="$w/out"
median_ratio "cover of the solid cb7 (peer: 7zz e + djpeg)" \
  "sh -c '$tool cover $w/album.cb7 $O/c.png 400 600 >/dev/null'" \
  "sh -c '7zz e -y -bd -o$O $w/album.cb7 $first >/dev/null && djpeg -outfile /dev/null $O/$first'"
median_ratio "cover of the cbt (peer: bsdtar -x + djpeg)" \
  "sh -c '$tool cover $w/album.cbt $O/c.png 400 600 >/dev/null'" \
  "sh -c 'bsdtar -xf $w/album.cbt -C $O $first && djpeg -outfile /dev/null $O/$first'"
