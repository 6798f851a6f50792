#!/usr/bin/env bash
# Many small files, one process each, as a Makefile runs them: morvel on the examples and on
# COUNT small generated sources, against nasm -f bin on the same number of tiny files of the
# same words (whose output is byte for byte morvel's). Runs make -j1 on each set in turn RUNS
# times and gives the medians. Then the start-up of one run: the wall time of morvel on an empty
# source beside /bin/true (process creation alone), and where its instructions go before the
# first line is read (with valgrind, when installed).
# Usage: bench/many_files.sh [COUNT=1000] [RUNS=5] [BUILD_DIR=build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
runs=${2:-5}
build=${3:-build-release}
command -v nasm >/dev/null || { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y nasm >/dev/null; }
command -v make >/dev/null || { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y make >/dev/null; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel gen_source >/dev/null
morvel=$PWD/$build/src/morvel

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/gen" "$tmp/examples"
"$build/bench/gen_source" files "$count" "$tmp/gen" >/dev/null
cp examples/*.src "$tmp/examples/"
cat >"$tmp/Makefile" <<MAKE
SRC := \$(wildcard gen/*.src examples/*.src)
ASM := \$(wildcard gen/*.asm)
morvel: \$(SRC:.src=.tad)
nasm: \$(ASM:.asm=.bin)
%.tad: %.src
	@$morvel \$< \$@ >/dev/null || test \$\$? = 2
%.bin: %.asm
	@nasm -f bin \$< -o \$@
clean:
	@rm -f gen/*.tad gen/*.bin examples/*.tad
MAKE

seconds() { # CMD...: wall seconds
    local start=$EPOCHREALTIME
    "$@"
    echo "$EPOCHREALTIME $start" | awk '{ printf "%.4f\n", $1 - $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$tmp/m" && : >"$tmp/n" && : >"$tmp/r"
for ((i = 0; i < runs; i++)); do
    make -s -C "$tmp" clean
    m=$(seconds make -s -C "$tmp" -j1 morvel)
    n=$(seconds make -s -C "$tmp" -j1 nasm)
    echo "$m" >>"$tmp/m"
    echo "$n" >>"$tmp/n"
    echo "$n $m" | awk '{ print $1 / $2 }' >>"$tmp/r"
done
for f in "$tmp"/gen/*.src; do
    cmp -s "${f%.src}.tad" "${f%.src}.bin" || { echo "many_files.sh: $f: morvel and nasm differ" >&2; exit 1; }
done
files=$(ls "$tmp"/gen/*.src "$tmp"/examples/*.src | wc -l)
printf 'morvel: %d files in %.3f s (%.2f ms per file)\n' "$files" "$(median <"$tmp/m")" \
    "$(median <"$tmp/m" | awk -v n="$files" '{ print $1 * 1000 / n }')"
printf 'nasm:   %d files in %.3f s (%.2f ms per file)\n' "$count" "$(median <"$tmp/n")" \
    "$(median <"$tmp/n" | awk -v n="$count" '{ print $1 * 1000 / n }')"
printf 'nasm time / morvel time: %.1fx (median of %d pairs)\n' "$(median <"$tmp/r")" "$runs"

# Start-up: one process on an empty source, 200 times, beside /bin/true.
: >"$tmp/empty.src"
per_run() { # CMD...: microseconds per run, the median of five batches of 200
    : >"$tmp/b"
    for ((k = 0; k < 5; k++)); do
        local start=$EPOCHREALTIME
        for ((j = 0; j < 200; j++)); do "$@" >/dev/null || true; done
        echo "$EPOCHREALTIME $start" | awk '{ printf "%.1f\n", ($1 - $2) * 1e6 / 200 }' >>"$tmp/b"
    done
    median <"$tmp/b"
}
printf 'start-up: morvel on an empty source %s us per run, /bin/true %s us per run\n' \
    "$(per_run "$morvel" "$tmp/empty.src" "$tmp/empty.tad")" "$(per_run /bin/true)"
if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$morvel" "$tmp/empty.src" \
        "$tmp/empty.tad" >/dev/null 2>"$tmp/cg.log"
    total=$(awk '/refs:/ { gsub(",", "", $NF); print $NF }' "$tmp/cg.log")
    callgrind_annotate --inclusive=yes "$tmp/cg" 2>/dev/null | awk -v total="$total" '
        /dl_start \[/ { gsub(",", "", $1); loader = $1 }
        /:main \[/ { gsub(",", "", $1); main_ = $1 }
        /console_is_utf8/ { gsub(",", "", $1); locale = $1 }
        /assemble\(/ { gsub(",", "", $1); asm_ = $1 }
        END { printf "start-up instructions: %d in all; dynamic loader %d, main %d (console locale %d, assembly of the empty source %d)\n", total, loader, main_, locale, asm_ }'
fi
echo "load average when done: $(cut -d' ' -f1-3 /proc/loadavg)"
