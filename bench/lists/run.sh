#!/usr/bin/env bash
# The two large-list paths: loading a cached Series list just under its
# 500 000-byte limit (about 10 000 Series) against reading the same bytes with
# cat, and listing a Series folder of 5 000 albums against `ls -f`.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
tool="$build/src/tool/mxz-tool"
data="$work/lists"
if [ ! -f "$data/big.bdlist" ]; then
  mkdir -p "$data/big_series"
  /usr/bin/python3 - "$data" <<'PY'
import os, random, sys
out = sys.argv[1]
r = random.Random(7)
words = ["Orion", "Vega", "Nova", "Sirius", "Altair", "Deneb", "Rigel", "Lyra", "Cygnus", "Draco"]
parts = ["Taille totale : 123 456 Mega Octets\t10 000 séries d'albums\tNombre d'albums : 98 765*"]
size = len(parts[0].encode())
n = 0
while True:
    rec = "%s %s %d\t%d\t%d,%02d Mo\t/home/user/bd/%s/%s %d*" % (
        r.choice(words), r.choice(words), n, r.randint(1, 40), r.randint(1, 900), r.randint(0, 99),
        r.choice(words), r.choice(words), n)
    b = len(rec.encode())
    if size + b >= 499_000:
        break
    parts.append(rec)
    size += b
    n += 1
open(os.path.join(out, "big.bdlist"), "w").write("".join(parts))
for i in range(5000):
    with open(os.path.join(out, "big_series", "Album %04d.cbz" % i), "wb") as f:
        f.write(b"\0" * (1000 + i))
print(n, "series,", size, "bytes", file=sys.stderr)
PY
fi
median_ratio "list file load (~10 000 Series) vs cat" \
  "$tool load-list $data/big.bdlist" "cat $data/big.bdlist" --output=null
median_ratio "5 000-album Series listing vs ls -f" \
  "$tool albums $data/big_series" "ls -f $data/big_series" --output=null
"$build/bench/lists/lists_inproc" "$data/big.bdlist" "$data/big_series"
