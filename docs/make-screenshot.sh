#!/usr/bin/env bash
# Makes docs/hello.png, the picture of the README: examples/hello.src assembled by morvel,
# turned into a page by taddump --html and photographed by headless Chromium with the flags of
# the browser test (tests/test_browser.cpp). Chromium is $MORVEL_CHROMIUM or chromium on PATH
# (Debian: chromium, and fonts-noto-cjk for the Japanese text).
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
"$build/src/morvel" examples/hello.src "$tmp/hello.tad" >/dev/null
"$build/tools/taddump/taddump" --html "$tmp/hello.tad" >"$tmp/hello.html"
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
# The top of the page: the paper is 826 px wide with the window's margins.
"$chromium" --headless --user-data-dir="$tmp/profile" --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync --no-first-run \
    --disable-quic --disable-dev-shm-usage --hide-scrollbars --force-device-scale-factor=1 "${sandbox[@]}" \
    --window-size=826,260 --screenshot="$PWD/docs/hello.png" "file://$tmp/hello.html" \
    >/dev/null 2>"$tmp/chromium.log" || {
    cat "$tmp/chromium.log" >&2
    exit 1
}
echo "docs/hello.png: $(stat -c %s docs/hello.png) bytes"
