# Shared by the benchmark scripts: the build folder, the corpus and a
# hyperfine wrapper that prints the ratio of two medians.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
anchors="$top/../shared/anchors"
work="${TMPDIR:-/tmp}/mxz-anchors"
corpus="$work/corpus"

ensure_corpus() {
  if [ ! -f "$corpus/MANIFEST.txt" ]; then
    echo "generating the corpus in $corpus (about a minute)..." >&2
    /usr/bin/python3 "$anchors/gen_corpus.py" "$corpus" >/dev/null
  fi
}

# median_ratio NAME OURS_CMD PEER_CMD [hyperfine options...]
# Times both commands in one hyperfine run and prints the medians and their ratio.
median_ratio() {
  local name=$1 ours=$2 peer=$3
  shift 3
  local json
  json=$(mktemp)
  hyperfine -N --style none --warmup 3 --runs 20 "$@" --export-json "$json" \
    -n ours "$ours" -n peer "$peer" >/dev/null
  /usr/bin/python3 - "$json" "$name" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, p = r["ours"]["median"], r["peer"]["median"]
print(f"{sys.argv[2]}: ours {o*1000:.1f} ms, peer {p*1000:.1f} ms, ratio {o/p:.2f}")
PY
  rm -f "$json"
}
