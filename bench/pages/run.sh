#!/usr/bin/env bash
# Page order of an album of 200 000 pages (target: ordered in under 1 s)
# against `sort` ordering the same names under LC_ALL=C, in the same run.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench="$build/bench/pages/page_order_bench"
data="$work/pages"
mkdir -p "$data"
[ -f "$data/names-200000.txt" ] || "$bench" --generate "$data/names-200000.txt" 200000
"$bench" "$data/names-200000.txt" >/dev/null
median_ratio "page order of 200 000 pages vs LC_ALL=C sort" \
  "$bench $data/names-200000.txt" "env LC_ALL=C sort $data/names-200000.txt" --output=null
