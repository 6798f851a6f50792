#!/usr/bin/env bash
# Peak resident memory of morvel for a 1 MB and a 1 GB generated source: it must not grow with
# the input. The sources are written to a temporary directory and removed afterwards.
# Usage: bench/memory.sh [BUILD_DIR]   (default: build-release, configured here if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ ! -x /usr/bin/time ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y time
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel gen_source >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-8s %14s %14s %12s\n' size source_bytes output_bytes peak_rss_kb
peaks=()
for mb in 1 1024; do
    expected=$("$build/bench/gen_source" mixed "$mb" "$tmp")
    # Address-space randomisation moves the peak by a few pages from run to run, so it is
    # turned off. The kernel counts resident pages per processor and folds the counts in
    # batches (whose size grows with the number of processors), so a peak reached with pages touched by the helper threads on
    # other processors can read up to a batch or two low: the highest of five runs is the figure.
    peak=0
    for _ in 1 2 3 4 5; do
        setarch -R /usr/bin/time -f %M -o "$tmp/rss" "$build/src/morvel" "$tmp/mixed.src" "$tmp/out.tad" >/dev/null || true
        got=$(stat -c %s "$tmp/out.tad")
        if [ "$got" != "$expected" ]; then
            echo "wrong output size for $mb MB: $got, expected $expected" >&2
            exit 1
        fi
        this=$(tail -n 1 "$tmp/rss")
        [ "$this" -gt "$peak" ] && peak=$this
    done
    peaks+=("$peak")
    printf '%-8s %14s %14s %12s\n' "${mb}MB" "$(stat -c %s "$tmp/mixed.src")" "$got" "$peak"
    rm -f "$tmp/mixed.src" "$tmp/out.tad"
done
growth=$((peaks[1] - peaks[0]))
echo "growth: ${growth} KB (limit 64 KB)"
[ "$growth" -le 64 ]
