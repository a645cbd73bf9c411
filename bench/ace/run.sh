#!/usr/bin/env bash
# ACE decoder throughput (MB of output per second) on the content of the
# largest fixtures, against gzip -dc on the same content compressed with
# gzip -6: both LZ77 with Huffman codes.  Whole processes, same hyperfine
# run, medians, warm cache.  Each side produces the content `rounds` times:
# the harness decodes the archives that often, gzip inflates that many
# copies (too far apart for its 32 KiB window to share anything).
#   bench/ace/run.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$top/build}"
fixtures="$top/../shared/fixtures/ace"
rounds=50

cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target ace_bench >/dev/null
bench="$build/bench/ace/ace_bench"
archives=("$fixtures/v1/multivolume.ace" "$fixtures/v2/multivol2.ace" "$fixtures/v2/dir2.ace")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" extract "$work/x" "${archives[@]}"
(cd "$work/x" && find . -type f -print0 | sort -z | xargs -0 cat) >"$work/content"
for _ in $(seq "$rounds"); do cat "$work/content"; done >"$work/all"
gzip -6 -c "$work/all" >"$work/all.gz"
bytes=$(stat -c %s "$work/all")

hyperfine -N --warmup 3 --runs 21 --export-json "$work/h.json" \
  -n gzip "gzip -dc $work/all.gz" \
  -n ace "$bench decode $rounds ${archives[*]}" >/dev/null

python3 - "$work/h.json" "$bytes" <<'PY'
import json, sys
res = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
size = int(sys.argv[2])
g = size / res["gzip"] / 1e6
a = size / res["ace"] / 1e6
print(f"content: {size} bytes per run")
print(f"gzip -dc : median {res['gzip']*1000:.1f} ms  {g:.1f} MB/s")
print(f"ace      : median {res['ace']*1000:.1f} ms  {a:.1f} MB/s")
print(f"ratio ace/gzip throughput: {a / g:.2f} (target >= 0.7)")
PY
