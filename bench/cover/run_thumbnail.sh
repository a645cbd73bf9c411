#!/usr/bin/env bash
# File-manager thumbnail of the 40-page CBZ at 256 px, whole processes in one
# hyperfine run: `mxz-tool thumbnail` (lists the album, extracts the first
# page alone, decodes it reduced and writes a 256-pixel PNG) against bsdtar
# extracting that page followed by vipsthumbnail (shrink-on-load JPEG
# decoding) writing a 256-pixel PNG.  The usual peer, evince-thumbnailer,
# pulls in a desktop stack that is not installed here.
# Usage: bench/cover/run_thumbnail.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../common.sh"
for t in hyperfine bsdtar vipsthumbnail; do
  command -v $t >/dev/null || { echo "missing tool: $t" >&2; exit 1; }
done
ensure_corpus
tool="$build/src/tool/mxz-tool"
w="$work/thumbnail"
rm -rf "$w" && mkdir -p "$w/out"
for a in album_stored album_deflated; do
  album="$corpus/albums/$a.cbz"
  [ -f "$album" ] || continue
  first=$(bsdtar -tf "$album" | grep -i '\.jpe\?g$' | sort | head -1)
  O="$w/out"
  median_ratio "thumbnail 256 px of $a.cbz (peer: bsdtar -x + vipsthumbnail)" \
    "$tool thumbnail $album $O/t.png 256" \
    "sh -c 'bsdtar -xf $album -C $O $first && vipsthumbnail $O/$first --size 256 -o $O/v.png'"
done
