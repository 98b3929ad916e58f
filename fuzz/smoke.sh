#!/usr/bin/env bash
# Builds the fuzzer with clang into BUILD_DIR and runs it for SECONDS seconds
# on a working copy of the seed corpus. Fails on any crash, leak or
# sanitizer report.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?build folder}"
seconds="${2:-20}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" >/dev/null
rm -rf "$build/work" && mkdir -p "$build/work" "$build/artifacts"
"$build/level_reader_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$build/work" "$here/corpus" 2>&1 | tail -25
