#!/usr/bin/env bash
# File-manager thumbnail of the 40-page CBZ at 256 px, whole processes in one
# hyperfine run each: `mxz-tool thumbnail` (lists the album, extracts the
# first page alone, decodes it reduced and writes a 256-pixel PNG) against
# `evince-thumbnailer -s 256`, the thumbnailer a GNOME desktop runs for comic
# book archives, doing the same from the same album.  A second line times
# bsdtar extracting that page followed by vipsthumbnail (shrink-on-load JPEG
# decoding) writing a 256-pixel PNG.
# evince-thumbnailer comes with Debian's evince package (a desktop stack, not
# a build or test dependency): installed here when missing, if we are root.
# Usage: bench/cover/run_thumbnail.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../common.sh"
if ! command -v evince-thumbnailer >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing evince (for evince-thumbnailer)..." >&2
    apt-get install -y --no-install-recommends evince >/dev/null
  else
    echo "missing tool: evince-thumbnailer (apt-get install --no-install-recommends evince)" >&2
    exit 1
  fi
fi
for t in hyperfine bsdtar vipsthumbnail evince-thumbnailer; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
ensure_corpus
tool="$build/src/tool/mxz-tool"
w="$work/thumbnail"
rm -rf "$w" && mkdir -p "$w/out"
O="$w/out"
echo "load: $(uptime)"
for a in album_stored album_deflated; do
  album="$corpus/albums/$a.cbz"
  [ -f "$album" ] || continue
  first=$(bsdtar -tf "$album" | grep -i '\.jpe\?g$' | sort | head -1)
  median_ratio "thumbnail 256 px of $a.cbz (peer: evince-thumbnailer -s 256)" \
    "$tool thumbnail $album $O/t.png 256" \
    "evince-thumbnailer -s 256 $album $O/e.png"
  median_ratio "thumbnail 256 px of $a.cbz (peer: bsdtar -x + vipsthumbnail)" \
    "$tool thumbnail $album $O/t.png 256" \
    "sh -c 'bsdtar -xf $album -C $O $first && vipsthumbnail $O/$first --size 256 -o $O/v.png'"
done
echo "load: $(uptime)"
