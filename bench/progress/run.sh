#!/usr/bin/env bash
# The reading progress file at its bound of 10 000 albums: loading it in
# process (target under 20 ms), with the atomic save beside it.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
"$build/bench/progress/progress_inproc" "${RUNS:-30}"
