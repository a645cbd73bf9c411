#!/usr/bin/env bash
# 5 000 Profiles at start: the main window's creation with the Profiles
# parsed and the "Profils" menu built, plus the Profiles dialog's tabs, in
# process, against Python's configparser reading and splitting the same
# settings file, in the same run.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
data="$work/profiles"
mkdir -p "$data/home"
/usr/bin/python3 - "$data/home/mxzzuvariru.ini" <<'PY'
import sys
defs = ["Profil %04d?%d?0?/home/user/bd/set%04d?/media/disc/bd%04d" % (i, i % 2, i, i) for i in range(5000)]
open(sys.argv[1], "w").write("[config]\nmxz=" + "*".join(defs) + "\nactiveprofil=0\n")
PY
runs=${RUNS:-10}
read -r ours ours_min < <(QT_QPA_PLATFORM=offscreen "$build/bench/profiles/profiles_inproc" "$data/home" "$runs" 2>/dev/null | head -1)
detail=$(QT_QPA_PLATFORM=offscreen "$build/bench/profiles/profiles_inproc" "$data/home" 3 2>/dev/null | tail -1)
read -r peer peer_min < <(/usr/bin/python3 "$(dirname "$0")/py_profiles.py" "$data/home/mxzzuvariru.ini" "$runs")
/usr/bin/python3 -c "import sys; o,p,om,pm=map(float,sys.argv[1:5]); print(f'5 000 Profiles at start: ours {o:.1f} ms (min {om:.1f}), Python configparser {p:.1f} ms (min {pm:.1f}), ratio {o/p:.2f}')" \
  "$ours" "$peer" "$ours_min" "$peer_min"
echo "  ($detail)"
