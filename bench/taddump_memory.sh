#!/usr/bin/env bash
# Peak resident memory of taddump's three views for a 1 MB and a 512 MB generated TAD stream
# (text, fusen, a 3 MB image every 64 MB, and one body of 96 MB that is read in pieces): it must
# not grow with the input. The 512 MB file is also read from a pipe, and its source view is
# assembled back by morvel and compared with the file. The site of --html --unpack is measured on
# page bombs (gen_site: sixteen overlays and PAGES page breaks in a packed archive) of 1000 and
# 100000 pages: its peak must not grow with the pages, and each page stays within the overlays'
# bound (1 MiB plus 16 bytes per byte of the record) above its page boxes.
# Usage: bench/taddump_memory.sh [MEGABYTES=512] [BUILD_DIR=build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-512}
build=${2:-build-release}
if [ ! -x /usr/bin/time ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y time
fi
# The tests' archive helper makes the site's archives: the build needs the tests configured.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=ON >/dev/null
cmake --build "$build" --target morvel taddump gen_tad gen_site >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
taddump="$build/tools/taddump/taddump"
peak() { # peak RSS in KB of a command, its output discarded
    setarch -R /usr/bin/time -f %M -o "$tmp/rss" "$@" >/dev/null 2>"$tmp/err" || {
        cat "$tmp/err" >&2
        return 1
    }
    tail -n 1 "$tmp/rss"
}
printf '%-8s %12s %10s %10s %10s %10s %8s\n' size bytes list_kb text_kb source_kb pipe_kb seconds
for size in 1 "$mb"; do
    "$build/bench/gen_tad" "$size" >"$tmp/in.tad"
    start=$(date +%s.%N)
    list=$(peak "$taddump" "$tmp/in.tad")
    secs=$(echo "$(date +%s.%N) - $start" | bc)
    text=$(peak "$taddump" --text "$tmp/in.tad")
    source=$(peak "$taddump" --source "$tmp/in.tad")
    pipe=$(setarch -R /usr/bin/time -f %M -o "$tmp/rss" sh -c "cat '$tmp/in.tad' | '$taddump' - >/dev/null" && tail -n 1 "$tmp/rss")
    printf '%-8s %12s %10s %10s %10s %10s %8.1f\n' "${size}MB" "$(stat -c %s "$tmp/in.tad")" \
        "$list" "$text" "$source" "$pipe" "$secs"
done
# The source view of the large file assembles back to the same bytes.
"$taddump" --source "$tmp/in.tad" >"$tmp/back.src"
"$build/src/morvel" "$tmp/back.src" "$tmp/back.tad" >/dev/null
cmp "$tmp/in.tad" "$tmp/back.tad" && echo "round trip of ${mb}MB: identical"

# The site of a page bomb, in constant memory and within the overlays' bound.
printf '\n%-8s %12s %14s %14s %10s %8s\n' pages bpk_bytes page_bytes plain_bytes site_kb seconds
for pages in 1000 100000; do
    "$build/bench/gen_site" "$pages" "$tmp/bomb.bpk"
    rm -rf "$tmp/site"
    start=$(date +%s.%N)
    site=$(peak "$taddump" --html --unpack "$tmp/site" "$tmp/bomb.bpk")
    secs=$(echo "$(date +%s.%N) - $start" | bc)
    page=$(stat -c %s "$tmp/site/00-ＰＡＧＥＳ/index.html")
    plain=$(stat -c %s "$tmp/site/01-ＰＬＡＩＮ/index.html")
    record=$(stat -c %s "$tmp/site/00-ＰＡＧＥＳ/"*.tad)
    printf '%-8s %12s %14s %14s %10s %8.2f\n' "$pages" "$(stat -c %s "$tmp/bomb.bpk")" "$page" \
        "$plain" "$site" "$secs"
    # Above the page boxes (the plain object's page), the overlays and their marks take at most
    # 1 MiB plus 16 bytes per byte of the record (and the last mark).
    limit=$((plain + 1048576 + 16 * record + 4096))
    if [ "$page" -gt "$limit" ]; then
        echo "taddump_memory.sh: the page of $pages pages has $page bytes, over $limit" >&2
        exit 1
    fi
done
