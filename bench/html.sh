#!/usr/bin/env bash
# taddump --html against taddump's listing of the same file: a text document of MEGABYTES
# (default 10) made by gen_source and assembled by morvel, one paragraph on one page. The table
# gives the median time of RUNS runs of each view (default 5), the throughput over the TAD
# bytes, the ratio of the page's time to the listing's, and the peak RSS; the page's peak RSS is
# also measured for a document ten times smaller and ten times larger, to show that memory is
# bounded by one page's content held at once (the page is written as it is read), not by the
# document. The page is checked: one page box, and as many characters as the text view gives;
# and its time must stay within 1.5 times the listing's.
# Usage: bench/html.sh [MEGABYTES=10] [RUNS=5] [BUILD_DIR=build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-10}
runs=${2:-5}
build=${3:-build-release}
[ -x /usr/bin/time ] || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y time; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel taddump gen_source >/dev/null
taddump=$PWD/$build/tools/taddump/taddump

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# document MB NAME: a text document of MB megabytes of source as NAME.tad
document() {
    mkdir -p "$tmp/$2"
    "$build/bench/gen_source" text "$1" "$tmp/$2" >/dev/null
    "$build/src/morvel" "$tmp/$2/text.src" "$tmp/$2.tad" >/dev/null
}
# run FILE ARGS...: wall seconds on stdout, peak RSS (KB) in $tmp/rss
run() {
    local start=$EPOCHREALTIME
    setarch -R /usr/bin/time -f %M -o "$tmp/rss" "$taddump" "$@" >/dev/null 2>&1 || true
    echo "$EPOCHREALTIME $start" | awk '{ printf "%.6f\n", $1 - $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

document "$mb" doc
bytes=$(stat -c %s "$tmp/doc.tad")

# The page holds the whole text on one page box.
"$taddump" --html "$tmp/doc.tad" >"$tmp/doc.html"
pages=$(grep -o '<section class="page"' "$tmp/doc.html" | wc -l)
chars=$("$taddump" --text "$tmp/doc.tad" | tr -d '\n' | wc -m)
page_chars=$(sed -e 's/<[^>]*>//g' "$tmp/doc.html" | tr -d '\n' | wc -m)
if [ "$pages" != 1 ] || [ "$page_chars" -lt "$chars" ]; then
    echo "html.sh: the page has $pages page boxes and $page_chars characters for $chars" >&2
    exit 1
fi

printf '%-8s %10s %10s %10s %12s\n' view seconds "MB/s" "x listing" "peak RSS KB"
list_t=""
html_t=""
for view in list text html; do
    : >"$tmp/times"
    for ((i = 0; i < runs; i++)); do run "--$view" "$tmp/doc.tad" >>"$tmp/times"; done
    t=$(median <"$tmp/times")
    rss=$(tail -n 1 "$tmp/rss")
    [ -n "$list_t" ] || list_t=$t
    awk -v v="$view" -v t="$t" -v b="$bytes" -v l="$list_t" -v r="$rss" \
        'BEGIN { printf "%-8s %10.3f %10.1f %10.2f %12d\n", v, t, b / 1048576 / t, t / l, r }'
    [ "$view" = html ] && html_t=$t
done
if awk -v h="$html_t" -v l="$list_t" 'BEGIN { exit !(h > 1.5 * l) }'; then
    echo "html.sh: the page takes ${html_t} s, over 1.5 times the listing's ${list_t} s" >&2
    exit 1
fi

# Peak memory of the page for a tenth of the document and for ten times it.
printf '\n%-10s %14s %12s\n' document "TAD bytes" "peak RSS KB"
for size in $(awk -v m="$mb" 'BEGIN { print (m / 10 < 1 ? 1 : int(m / 10)), m, m * 10 }'); do
    document "$size" "m$size"
    run --html "$tmp/m$size.tad" >/dev/null
    printf '%-10s %14s %12s\n' "${size} MB" "$(stat -c %s "$tmp/m$size.tad")" "$(tail -n 1 "$tmp/rss")"
    rm -rf "$tmp/m$size" "$tmp/m$size.tad"
done
