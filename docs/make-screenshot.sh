#!/usr/bin/env bash
# Makes docs/page.png, the picture of the README: tests/html/text.src, a text of three pages,
# assembled by morvel, turned into a page by taddump --html and photographed by headless
# Chromium with the flags of the browser test (tests/test_browser.cpp), once the page script
# has laid the pages out: the first page whole, at three quarters of its size. Chromium is
# $MORVEL_CHROMIUM or chromium on PATH (Debian: chromium, and fonts-noto-cjk for the Japanese
# text).
# Usage: docs/make-screenshot.sh [BUILD_DIR=build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
chromium=${MORVEL_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
    echo "make-screenshot.sh: chromium not found (set MORVEL_CHROMIUM)" >&2
    exit 1
fi
[ -d "$build" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target morvel taddump >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/src/morvel" tests/html/text.src "$tmp/text.tad" >/dev/null
# text.src has a variable no reader knows; taddump marks it and says so on standard error.
"$build/tools/taddump/taddump" --html "$tmp/text.tad" >"$tmp/text.html" 2>/dev/null
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
# Page 1 and the window's margins around it: 826 x 1154 CSS px, drawn at three quarters of its size.
"$chromium" --headless --user-data-dir="$tmp/profile" --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync --no-first-run \
    --disable-quic --disable-dev-shm-usage --hide-scrollbars --force-device-scale-factor=0.75 \
    --virtual-time-budget=20000 "${sandbox[@]}" \
    --window-size=826,1150 --screenshot="$PWD/docs/page.png" "file://$tmp/text.html" \
    >/dev/null 2>"$tmp/chromium.log" || {
    cat "$tmp/chromium.log" >&2
    exit 1
}
echo "docs/page.png: $(stat -c %s docs/page.png) bytes"
