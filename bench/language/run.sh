#!/usr/bin/env bash
# Time of a language switch in process over every window of the program
# (offscreen: no X server needed).  Target: under 50 ms on the English file.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
export QT_QPA_PLATFORM=offscreen
"$build/bench/language/language_bench" "${RUNS:-50}" 2>/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
