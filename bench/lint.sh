#!/usr/bin/env bash
# morvel-lint against morvel on the same generated sources (bench/gen_source): each pair runs
# alternately RUNS times; the table gives the median times, the median of the pairwise ratios
# (lint time / morvel time; the goal is at most 3) and the peak RSS of each. Then the peak RSS
# of morvel-lint for a 1 MB and a MEGABYTES source of the same kind: it must not grow.
# Usage: bench/lint.sh [MEGABYTES=64] [RUNS=5] [KIND...]   (kinds: mixed text rows numbers)
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-64}
runs=${2:-5}
shift 2 2>/dev/null || shift $#
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(mixed text rows numbers)
build=build-release

if [ ! -x /usr/bin/time ]; then
    apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y time >/dev/null
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel morvel-lint gen_source >/dev/null
morvel=$PWD/$build/src/morvel
lint=$PWD/$build/tools/morvel-lint/morvel-lint

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# run NAME CMD...: wall seconds on stdout; peak RSS (KB) left in $tmp/NAME.rss. Both commands
# write their console to a file, as a user's redirection would.
run() {
    local name=$1
    shift
    local start=$EPOCHREALTIME
    setarch -R /usr/bin/time -f %M -o "$tmp/$name.rss" "$@" >"$tmp/$name.console" 2>&1 || true
    local end=$EPOCHREALTIME
    echo "$end $start" | awk '{ printf "%.6f\n", $1 - $2 }'
}
rss() { tail -n 1 "$tmp/$1.rss"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-8s %8s %10s %10s %7s %10s %10s %9s\n' input MB "morvel s" "lint s" ratio \
    "morvel KB" "lint KB" findings
worst=0
for kind in "${kinds[@]}"; do
    "$build/bench/gen_source" "$kind" "$mb" "$tmp" >/dev/null
    src=$tmp/$kind.src
    : >"$tmp/m.times"
    : >"$tmp/l.times"
    : >"$tmp/ratios"
    for ((i = 0; i < runs; i++)); do
        m=$(run morvel "$morvel" "$src" "$tmp/out.tad")
        l=$(run lint "$lint" "$src")
        echo "$m" >>"$tmp/m.times"
        echo "$l" >>"$tmp/l.times"
        echo "$l $m" | awk '{ print $1 / $2 }' >>"$tmp/ratios"
    done
    ratio=$(median <"$tmp/ratios")
    awk -v k="$kind" -v mb="$(stat -c %s "$src")" -v mt="$(median <"$tmp/m.times")" \
        -v lt="$(median <"$tmp/l.times")" -v r="$ratio" -v mk="$(rss morvel)" -v lk="$(rss lint)" \
        -v f="$(wc -l <"$tmp/lint.console")" \
        'BEGIN { printf "%-8s %8.1f %10.3f %10.3f %6.2fx %10d %10d %9d\n", k, mb / 1048576, mt, lt, r, mk, lk, f }'
    worst=$(echo "$worst $ratio" | awk '{ print ($2 > $1) ? $2 : $1 }')
    rm -f "$src" "$tmp"/*.sjis "$tmp"/*.hex "$tmp"/*.asm
done

# Peak memory must not grow with the input.
"$build/bench/gen_source" mixed 1 "$tmp" >/dev/null
run small "$lint" "$tmp/mixed.src" >/dev/null
"$build/bench/gen_source" mixed "$mb" "$tmp" >/dev/null
run large "$lint" "$tmp/mixed.src" >/dev/null
echo "morvel-lint peak RSS: $(rss small) KB for 1 MB, $(rss large) KB for $mb MB (mixed)"
echo "worst ratio: ${worst}x (goal: at most 3x)"
