#!/usr/bin/env bash
# FOR REVIEW ONLY: writes NAME.tad, NAME.console and NAME.status of each named case from what the
# built morvel does with NAME.src, and shows them. morvel's output is not proof of itself: check
# every byte and every message against the rules before you commit the files.
# Usage: tests/cases/remake.sh NAME...   (MORVEL=path/to/morvel, default build/src/morvel)
set -euo pipefail
cases=$(cd "$(dirname "$0")" && pwd)
morvel=$(realpath "${MORVEL:-build/src/morvel}")
[ -x "$morvel" ] || { echo "remake.sh: no morvel at $morvel; build first" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: tests/cases/remake.sh NAME..." >&2; exit 1; }
for name in "$@"; do
    [ -f "$cases/$name.src" ] || { echo "remake.sh: no $cases/$name.src" >&2; exit 1; }
    tmp=$(mktemp -d)
    cp "$cases/$name.src" "$tmp/"
    status=0
    (cd "$tmp" && LC_ALL=C "$morvel" "$name.src" "$name.tad" >"$name.console" 2>"$name.err") ||
        status=$?
    if [ -s "$tmp/$name.err" ]; then
        echo "remake.sh: $name: morvel wrote to stderr (a golden case must not):" >&2
        cat "$tmp/$name.err" >&2
        rm -rf "$tmp"
        exit 1
    fi
    cp "$tmp/$name.tad" "$tmp/$name.console" "$cases/"
    echo "$status" >"$cases/$name.status"
    rm -rf "$tmp"
    echo "== $name: exit status $status; bytes:"
    xxd "$cases/$name.tad"
    echo "== $name: console (cat -A):"
    cat -A "$cases/$name.console"
done
