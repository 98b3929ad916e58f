#!/usr/bin/env bash
# Memory over a long session: the game binary autoplays headless from level
# 1 on a fresh data folder, and the resident memory of the whole process is
# compared between the end of level FROM and the end of level TO (default 50
# and 200). The heap figures beside it tell memory in use from pages the
# allocator keeps after they were freed.
# Usage: bench/autoplay_memory.sh [FROM TO]    (build first: scripts/build)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${HOOPSORT_BIN:-$top/build/bin/hoopsort}"
from="${1:-50}"
to="${2:-200}"
if [ ! -x "$game" ]; then
  echo "build first (scripts/build): need $game" >&2
  exit 1
fi
if ! [ "$from" -ge 1 ] 2>/dev/null || ! [ "$to" -gt "$from" ] 2>/dev/null; then
  echo "usage: $0 [FROM TO] with 1 <= FROM < TO" >&2
  exit 1
fi
data="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$data" "$log"' EXIT
start=$(date +%s.%N)
"$game" --headless --autoplay "$to" --memory --data-dir "$data" >"$log"
end=$(date +%s.%N)
# One level's line: "level N: moves=.. rss=KB anon=KB heap=KB free=KB mapped=KB arenas=N".
field() { grep -E "^level $1: " "$log" | grep -oE " $2=[0-9]+" | cut -d= -f2; }
for n in "$from" "$to"; do
  if [ -z "$(field "$n" rss)" ]; then
    echo "autoplay: no memory figures for level $n" >&2
    tail -n 3 "$log" >&2
    exit 1
  fi
done
printf '%-10s %10s %10s %10s %10s %7s\n' level "rss KB" "anon KB" "heap KB" "free KB" arenas
for n in "$from" "$to"; do
  printf '%-10s %10s %10s %10s %10s %7s\n' "$n" "$(field "$n" rss)" "$(field "$n" anon)" \
    "$(field "$n" heap)" "$(field "$n" free)" "$(field "$n" arenas)"
done
rss_growth=$(($(field "$to" rss) - $(field "$from" rss)))
heap_growth=$(($(field "$to" heap) - $(field "$from" heap)))
peak=$(awk '/^level [0-9]+:/ { for (i = 1; i <= NF; ++i) if ($i ~ /^rss=/) { v = substr($i, 5) + 0; if (v > m) m = v } }
            END { print m + 0 }' "$log")
echo "resident growth level $from -> $to: $rss_growth KB (heap in use: $heap_growth KB)"
echo "largest resident at a level's end: $peak KB; $to levels in $(echo "$end - $start" | bc) s"
