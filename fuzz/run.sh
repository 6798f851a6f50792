#!/usr/bin/env bash
# Runs the fuzz targets for SECONDS each (default 60) on a seed corpus made from the examples
# and the test cases. Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_assemble fuzz_taddump fuzz_kernels)

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DMORVEL_FUZZ=ON -DMORVEL_TESTS=OFF \
    -DMORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target morvel "${targets[@]}"

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    # Seeds: the sample sources, the test fixtures, and the kept regression inputs.
    find examples tests/cases "fuzz/regressions/$target" -type f -exec cp {} "$corpus"/ \; \
        2>/dev/null || true
    # The examples of the documentation, which the tests assemble, in Shift_JIS.
    awk -v dir="$corpus" '/^```morvel$/ { n++; out = dir "/doc-" n ".src"; next }
        /^```$/ { out = ""; next } out != "" { print > out }' README.md docs/*.md
    for f in "$corpus"/doc-*.src; do
        [ -e "$f" ] && iconv -f UTF-8 -t SHIFT_JIS "$f" >"$f.sjis" && mv "$f.sjis" "$f"
    done
    if [ "$target" = fuzz_taddump ]; then
        # The TAD reader starts from assembled examples.
        for src in examples/*.src "$corpus"/doc-*.src; do
            "$build/src/morvel" "$src" "$corpus/$(basename "$src" .src).tad" >/dev/null || true
        done
    fi
    dict=()
    case $target in fuzz_assemble | fuzz_kernels) dict=(-dict=fuzz/morvel.dict) ;; esac
    echo "== $target for ${seconds}s"
    "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 "$corpus"
done
