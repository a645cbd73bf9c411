#!/usr/bin/env bash
# Starts a copy of the program whose home holds one Profile pointing at a
# freshly generated sample library.   demo.sh BUILD_DIR [program arguments]
set -euo pipefail
build=$(cd "$1" && pwd); shift
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/home"
/usr/bin/python3 "$top/scripts/make_demo_library.py" "$demo/library" >/dev/null
cp "$build/src/app/mxzzuvariru" "$demo/home/"
cat > "$demo/home/mxzzuvariru.ini" <<INI
[config]
mxz=Demo?0?1?$demo/library
activeprofil=0
[lastBD]
serie=Orion
last_name=Orion - Tome 1
INI
echo "Sample library: $demo/library"
exec "$demo/home/mxzzuvariru" "$@"
