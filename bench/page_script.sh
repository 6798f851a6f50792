#!/usr/bin/env bash
# The page script in Chromium: the text document of bench/html.sh (MEGABYTES of source, default
# 10, made by gen_source and assembled by morvel, one paragraph) as taddump --html writes it,
# loaded in headless Chromium. Two console marks, one written by a script placed before the
# page's own (after a first layout of the page) and one when the page script has laid the pages
# out, give the script's time apart from the browser's own loading and layout; both come with
# Chromium's wall-clock log stamps. The page's policy is taken out so that the marks can run.
# Prints the load-and-layout time, the page script's time and the page count. Chromium is
# $MORVEL_CHROMIUM or chromium on PATH; it is given TIMEOUT seconds (default 1800).
# Usage: bench/page_script.sh [MEGABYTES=10] [TIMEOUT=1800] [BUILD_DIR=build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-10}
limit=${2:-1800}
build=${3:-build-release}
chromium=${MORVEL_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || { echo "page_script.sh: chromium not found (set MORVEL_CHROMIUM)" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel taddump gen_source >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/doc"
"$build/bench/gen_source" text "$mb" "$tmp/doc" >/dev/null
"$build/src/morvel" "$tmp/doc/text.src" "$tmp/doc.tad" >/dev/null
"$build/tools/taddump/taddump" --html "$tmp/doc.tad" >"$tmp/doc.html"
# The policy out, the marks in before the page script (the last <script> of the page).
marks="<script>document.body.offsetHeight; console.log('MARK laid-out');"
marks+="document.addEventListener('paginated', () => console.log('MARK paginated ' +"
marks+=" document.documentElement.dataset.pages));</script>"
awk -v marks="$marks" '
    { page = page $0 "\n" }
    END {
        sub(/<meta http-equiv="Content-Security-Policy"[^>]*>/, "", page)
        at = 0
        for (i = index(page, "<script>"); i > 0; i = index(substr(page, at + 1), "<script>"))
            at += i
        printf "%s%s%s", substr(page, 1, at - 1), marks, substr(page, at)
    }' "$tmp/doc.html" >"$tmp/marked.html"
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
start=$EPOCHREALTIME
timeout "$limit" "$chromium" --headless --user-data-dir="$tmp/profile" --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync --no-first-run \
    --disable-dev-shm-usage --enable-logging=stderr --v=0 --virtual-time-budget=3600000 \
    "${sandbox[@]}" --dump-dom "file://$tmp/marked.html" 2>"$tmp/log" >/dev/null || {
    echo "page_script.sh: Chromium did not finish within $limit s" >&2
    exit 1
}
# Log stamps are [pid:tid:MMDD/HHMMSS.micro:...].
stamp() { grep "MARK $1" "$tmp/log" | head -n 1 | sed -E 's/^\[[^:]*:[^:]*:[0-9]{4}\/([0-9]{2})([0-9]{2})([0-9.]+):.*/\1 \2 \3/'; }
read -r h1 m1 s1 <<<"$(stamp laid-out)"
read -r h2 m2 s2 <<<"$(stamp paginated)"
pages=$(grep -o 'MARK paginated [0-9]*' "$tmp/log" | head -n 1 | awk '{ print $3 }')
awk -v a="$start" -v h1="$h1" -v m1="$m1" -v s1="$s1" -v h2="$h2" -v m2="$m2" -v s2="$s2" \
    -v p="$pages" -v mb="$mb" -v bytes="$(stat -c %s "$tmp/doc.html")" 'BEGIN {
        t1 = h1 * 3600 + m1 * 60 + s1; t2 = h2 * 3600 + m2 * 60 + s2
        printf "document %s MB of source, page %d bytes\n", mb, bytes
        printf "page script: %.3f s for %d pages\n", t2 - t1, p
    }'
printf 'Chromium in all: %.1f s\n' "$(echo "$EPOCHREALTIME $start" | awk '{ print $1 - $2 }')"
