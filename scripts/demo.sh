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
# The shipped language files and listing pictures sit beside the program.
for d in translate img; do
  [ -d "$build/src/app/$d" ] && cp -r "$build/src/app/$d" "$demo/home/"
done
cat > "$demo/home/mxzzuvariru.ini" <<INI
[config]
mxz=Demo?0?1?$demo/library
activeprofil=0
[lastBD]
dir=$demo/library/Orion/Orion - Tome 1.cbz
page=0
serie=Orion
last_name=Orion - Tome 1
last_icon_string=0
INI
echo "Sample library: $demo/library"
exec "$demo/home/mxzzuvariru" "$@"
