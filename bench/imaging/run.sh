#!/usr/bin/env bash
# Decoding and resampling of one comic page, ours against Pillow and libvips,
# all timed in-process (no start-up in the figures), interleaved in the same
# run so that the ratios share the machine's conditions.
#
#   bench/imaging/run.sh [BUILD_DIR]      (default: /work/main/build)
#
# Prints, for the medians and for the minimums of each tool, the median over
# the rounds and the ratio ours / peer (below 1.0: we are faster).  On a
# shared machine the minimums are the steadier figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build}
anchors=$(cd "$top/../shared/anchors" && pwd)
rounds=${MXZ_BENCH_ROUNDS:-3}
work=${TMPDIR:-/tmp}/mxz-anchors
corpus=$work/corpus
mkdir -p "$work/work"

[ -f "$corpus/pages/p001.jpg" ] || /usr/bin/python3 "$anchors/gen_corpus.py" "$corpus"
page=$corpus/pages/p001.jpg
big=$corpus/big/b01.jpg

cmake --build "$build" --target bench_imaging >/dev/null
ours=$(find "$build" -name bench_imaging -type f -perm -u+x | head -n1)
vips_bin=$work/work/vips_inproc
cc -O2 -o "$vips_bin" "$anchors/vips_inproc.c" $(pkg-config --cflags --libs vips)

out=$(mktemp -d)
for r in $(seq 1 "$rounds"); do
  echo "round $r of $rounds" >&2
  "$ours" "$page" >"$out/ours_$r.json"
  /usr/bin/python3 "$anchors/pil_bench.py" "$page" "$big" "$out/pil_$r.json"
  VIPS_CONCURRENCY=1 "$vips_bin" "$page" "$out/vips1_$r.json"
  VIPS_CONCURRENCY=2 "$vips_bin" "$page" "$out/vips2_$r.json"
done

/usr/bin/python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])

def load(prefix, field):
    runs = []
    for r in range(1, rounds + 1):
        d = json.load(open(f"{out}/{prefix}_{r}.json"))
        res = d.get("results", d)
        if field == "min_ms" and "results" not in d:  # our harness: "min: name" keys
            res = {k[5:]: v for k, v in res.items() if k.startswith("min: ")}
        elif "results" not in d:
            res = {k: v for k, v in res.items() if not k.startswith("min: ")}
        runs.append({k: (v[field] if isinstance(v, dict) else v) for k, v in res.items()})
    return runs

def pick(runs, start):
    vals = [next(v for k, v in run.items() if k.startswith(start)) for run in runs]
    return statistics.median(vals)

for field, title in (("median_ms", "medians"), ("min_ms", "minimums (least disturbed by other load)")):
    ours, pil, v1, v2 = (load(p, field) for p in ("ours", "pil", "vips1", "vips2"))
    rows = [
        ("decode 1988x3056 JPEG page", pick(ours, "decode full"),
         "Pillow decode, blocks reused", pick(pil, "decode full, image blocks reused")),
        ("Lanczos -> 703x1080, 1 thread", pick(ours, "lanczos -> 703x1080, 1 thread"),
         "vips_resize lanczos3, 1 thread", pick(v1, "resize lanczos3 -> height 1080")),
        ("Lanczos -> 703x1080, 2 threads", pick(ours, "lanczos -> 703x1080, 2 threads"),
         "vips_resize lanczos3, 2 threads", pick(v2, "resize lanczos3 -> height 1080")),
        ("Lanczos -> 100x154 (exact)", pick(ours, "lanczos -> 100x"),
         "Pillow resize LANCZOS", pick(pil, "resize lanczos -> 100x")),
    ]
    print(f"\n{title}, over {rounds} rounds")
    print(f"{'ours':34} {'ms':>8}   {'peer':34} {'ms':>8}   ratio")
    for name, t, peer, p in rows:
        print(f"{name:34} {t:8.2f}   {peer:34} {p:8.2f}   {t / p:5.2f}")
PY
rm -rf "$out"
