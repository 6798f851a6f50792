#!/usr/bin/env bash
# Runs the fuzz targets for SECONDS each (default 60) on a seed corpus. Usage:
# fuzz/run.sh [SECONDS] [TARGET...]
#
# Seeds: for fuzz_assemble the sources of examples/ and tests/cases/ and the examples of the
# documentation; for fuzz_taddump the golden .tad files of tests/cases/ and the assembled
# examples; for fuzz_html the same and the assembled fixtures of the HTML view (tests/html/);
# for fuzz_archive, fuzz_site and fuzz_lh5_encode the carriers of the test helper's archives
# (fuzz_archive_seeds); for fuzz_tadpack the index.json of the sample it packs
# (fuzz_tadpack_seeds); for fuzz_lint the sources of examples/, the rule and repair fixtures of
# tests/lint/ and the documentation's examples; for each target the inputs kept in
# fuzz/regressions/TARGET/. A seed folder that is missing, or that holds none of the files it
# should, stops the run with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_assemble fuzz_taddump fuzz_archive fuzz_lint fuzz_html fuzz_site
    fuzz_kernels fuzz_tadpack fuzz_lh5_encode)

fail() {
    echo "fuzz/run.sh: $*" >&2
    exit 1
}

# Copies the files DIR/PATTERN into the corpus, their names prefixed with PREFIX. With
# "required", finding no such file is an error; a missing DIR always is.
seed() { # DIR PATTERN PREFIX [required]
    local dir=$1 pattern=$2 prefix=$3 found=0 f
    [ -d "$dir" ] || fail "seed folder $dir is missing"
    for f in "$dir"/$pattern; do
        [ -f "$f" ] || continue
        cp "$f" "$corpus/$prefix-$(basename "$f")"
        found=1
    done
    [ "$found" = 1 ] || [ "${4:-}" != required ] || fail "no $pattern in seed folder $dir"
}

# Assembles a source into the corpus. Status 2 only says that the source has errors, which some
# seeds have on purpose; anything else is a failure.
assemble() { # SOURCE OUTPUT
    local status=0
    "$build/src/morvel" "$1" "$2" >/dev/null || status=$?
    [ "$status" = 0 ] || [ "$status" = 2 ] || fail "morvel failed on $1 (exit status $status)"
}

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DMORVEL_FUZZ=ON -DMORVEL_TESTS=OFF \
    -DMORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target morvel "${targets[@]}"

# The examples of the documentation, which the tests assemble, as Shift_JIS sources.
docs="$build/doc-sources"
rm -rf "$docs"
mkdir -p "$docs"
awk -v dir="$docs" '/^```morvel$/ { n++; out = dir "/doc-" n ".src"; next }
    /^```$/ { out = ""; next } out != "" { print > out }' README.md docs/*.md
for f in "$docs"/doc-*.src; do
    [ -e "$f" ] || fail "no morvel example found in README.md and docs/*.md"
    iconv -f UTF-8 -t SHIFT_JIS "$f" >"$f.sjis" || fail "cannot convert $f to Shift_JIS"
    mv "$f.sjis" "$f"
done

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    case "$target" in
    fuzz_assemble | fuzz_kernels)
        seed examples '*.src' example required
        seed tests/cases '*.src' case required
        seed "$docs" '*.src' doc required
        ;;
    fuzz_taddump)
        seed tests/cases '*.tad' case required
        for src in examples/*.src "$docs"/doc-*.src; do
            assemble "$src" "$corpus/assembled-$(basename "$src" .src).tad"
        done
        ;;
    fuzz_html)
        seed tests/cases '*.tad' case required
        for src in examples/*.src tests/html/*.src "$docs"/doc-*.src; do
            assemble "$src" "$corpus/assembled-$(basename "$src" .src).tad"
        done
        ;;
    fuzz_archive | fuzz_site | fuzz_lh5_encode)
        "$build/fuzz/fuzz_archive_seeds" "$corpus" || fail "fuzz_archive_seeds wrote no seeds"
        ;;
    fuzz_tadpack)
        "$build/fuzz/fuzz_tadpack_seeds" "$corpus" || fail "fuzz_tadpack_seeds wrote no seeds"
        ;;
    fuzz_lint)
        seed examples '*.src' example required
        seed tests/lint '*.src' lint required
        seed tests/lint/fix '*.src' fix required
        seed "$docs" '*.src' doc required
        ;;
    *) fail "unknown target $target" ;;
    esac
    # Inputs that once made the target fail; the folder holds only a .gitkeep until one is found.
    seed "fuzz/regressions/$target" '*' regression
    dict=()
    case "$target" in fuzz_assemble | fuzz_kernels | fuzz_lint) dict=(-dict=fuzz/morvel.dict) ;; esac
    echo "== $target for ${seconds}s, $(find "$corpus" -type f | wc -l) inputs in the corpus"
    "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 "$corpus"
done
