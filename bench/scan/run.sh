#!/usr/bin/env bash
# Library scan of 2 000 series folders / 20 000 albums against a `find` walk
# that stats every entry, whole processes, warm cache.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
ensure_corpus
lib="$corpus/library"
tool="$build/src/tool/mxz-tool"
median_ratio "library scan (mxz-tool) vs find -printf" \
  "$tool scan $lib" \
  "find $lib -printf '%s %p\n'" --output=null
median_ratio "library scan (lean process) vs find -printf" \
  "$build/bench/scan/scan_lean $lib" \
  "find $lib -printf '%s %p\n'" --output=null
