#!/usr/bin/env bash
# Decodes the same level files with our reader and with the runtime's own
# deserializer (LevelGraphs.exe under mono), in one run, and prints the time
# per file side by side. Usage: bench/decode_vs_csharp.sh [FILE...]
# (default: level files of the fuzz corpus written by the runtime itself).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ours="$top/build/bin/bench_level_decode"
theirs="$top/build/csharp/LevelGraphs.exe"
if [ ! -x "$ours" ] || [ ! -f "$theirs" ]; then
  echo "build first (scripts/build): need $ours and $theirs" >&2
  exit 1
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$top/fuzz/corpus/class-small" "$top/fuzz/corpus/class-eight")
fi
printf '%-28s %8s %14s %14s %8s\n' file bytes "ours ns" "C# ns" speedup
for f in "${files[@]}"; do
  ns_ours=$("$ours" --level_file="$f" --benchmark_filter='^BM_DecodeFile$' --benchmark_min_time=1 2>/dev/null |
    awk '$1 == "BM_DecodeFile" { print $2 }')
  ns_theirs=$(mono "$theirs" bench "$f" 200000 | awk '{ print $1 }')
  printf '%-28s %8d %14.0f %14.0f %7.1fx\n' "$(basename "$f")" "$(stat -c %s "$f")" "$ns_ours" "$ns_theirs" \
    "$(awk -v a="$ns_theirs" -v b="$ns_ours" 'BEGIN { print a / b }')"
done
