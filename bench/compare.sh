#!/usr/bin/env bash
# morvel against what the machine can do at all and against the tools a user would otherwise use
# for the same conversion, on generated inputs of the same content:
#   text     morvel on a text block          vs  iconv -f CP932 -t UTF-16LE on the plain text
#   numbers  morvel on a number block        vs  xxd -r -p on the words in hex,
#                                                 and nasm -f bin on the words as dw lines
#   rows     morvel on typed-row segments    vs  nasm -f bin on the values as dw/dd lines
# The I/O limit (bench/iolimit.cpp) reads morvel's source in 1 MiB blocks, finds every line feed with
# memchr and writes as many bytes as morvel does: no converter of these lines can be faster.
# Per kind, morvel, the I/O limit and the peers run in turn RUNS times. The table gives each
# tool's throughput in MB/s of its own input (median); "of I/O" is morvel's speed as a fraction
# of the I/O limit's on the same source (median of the pairwise ratios of the run times); "MB/s
# ratio" is the median of the pairwise ratios of the throughputs (morvel/peer); "time ratio" the
# median of the pairwise ratios of the run times for the same content (peer time / morvel time:
# morvel's source is the larger file, so this ratio is the stricter one); then the peak RSS.
# The output sizes are checked, so that a fast wrong answer cannot pass.
# Then the worst case of the text block (lines of one 118-byte token that names no code) against
# a normal text of the same size, and the peak RSS for a 1 MB and a large source.
# Usage: bench/compare.sh [MEGABYTES=32] [RUNS=5] [BUILD_DIR=build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-32}
runs=${2:-5}
build=${3:-build-release}

need=()
command -v nasm >/dev/null || need+=(nasm)
command -v xxd >/dev/null || need+=(xxd)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel gen_source bench_iolimit >/dev/null
morvel=$PWD/$build/src/morvel
iolimit=$PWD/$build/bench/bench_iolimit

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for kind in text numbers rows tokens; do
    "$build/bench/gen_source" "$kind" "$mb" "$tmp" >"$tmp/$kind.expected"
done

# run NAME CMD...: wall seconds on stdout; peak RSS (KB) left in $tmp/NAME.rss
run() {
    local name=$1
    shift
    local start=$EPOCHREALTIME
    setarch -R /usr/bin/time -f %M -o "$tmp/$name.rss" "$@" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    echo "$end $start" | awk '{ printf "%.6f\n", $1 - $2 }'
}

# The peak RSS of the latest run of NAME (time adds a line for a non-zero exit status).
rss() { tail -n 1 "$tmp/$1.rss"; }
# The kernel counts resident pages per processor and folds the counts in batches (whose size
# grows with the number of processors), so a peak reached with pages touched by morvel's helper threads can read a batch or two
# low: morvel's figures are the highest of its runs.
peak_of() { sort -n "$1" | tail -n 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

check_size() { # file expected what
    local got
    got=$(stat -c %s "$1")
    if [ "$got" != "$2" ]; then
        echo "compare.sh: $3 wrote $got bytes, expected $2" >&2
        exit 1
    fi
}

mbps() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.1f", b / 1048576 / t }'; }

printf '%-8s %-12s %8s %8s %7s %9s %8s %8s %9s %8s\n' input peer "morvel" "I/O lim" "of I/O" \
    "peer" "MB/s" "time" "morvel" "peer"
printf '%-8s %-12s %8s %8s %7s %9s %8s %8s %9s %8s\n' "" "" "MB/s" "MB/s" "" "MB/s" "ratio" \
    "ratio" "KB" "KB"
# compare KIND PEER-NAME PEER-INPUT PEER-OUTPUT-SIZE PEER-COMMAND...: one row of the table.
compare() {
    local kind=$1 peer=$2 peer_in=$3 peer_size=$4
    shift 4
    local bytes peer_bytes expected m l p
    bytes=$(stat -c %s "$tmp/$kind.src")
    peer_bytes=$(stat -c %s "$peer_in")
    expected=$(cat "$tmp/$kind.expected")
    : >"$tmp/m.times"
    : >"$tmp/m.rss.all"
    : >"$tmp/l.times"
    : >"$tmp/p.times"
    : >"$tmp/fractions"
    : >"$tmp/ratios"
    : >"$tmp/tratios"
    for ((i = 0; i < runs; i++)); do
        m=$(run morvel "$morvel" "$tmp/$kind.src" "$tmp/$kind.tad")
        check_size "$tmp/$kind.tad" "$expected" "morvel on $kind"
        rss morvel >>"$tmp/m.rss.all"
        l=$(run iolimit "$iolimit" "$tmp/$kind.src" "$tmp/limit.out" "$expected")
        check_size "$tmp/limit.out" "$expected" "the I/O limit on $kind"
        p=$(run peer "$@")
        check_size "$tmp/peer.out" "$peer_size" "$peer on $kind"
        echo "$m" >>"$tmp/m.times"
        echo "$l" >>"$tmp/l.times"
        echo "$p" >>"$tmp/p.times"
        echo "$l $m" | awk '{ print $1 / $2 }' >>"$tmp/fractions"
        echo "$p $m $bytes $peer_bytes" | awk '{ print ($3 / $2) / ($4 / $1) }' >>"$tmp/ratios"
        echo "$p $m" | awk '{ print $1 / $2 }' >>"$tmp/tratios"
    done
    local mt lt pt
    mt=$(median <"$tmp/m.times")
    lt=$(median <"$tmp/l.times")
    pt=$(median <"$tmp/p.times")
    printf '%-8s %-12s %8s %8s %7.2f %9s %7.1fx %7.1fx %9d %8d\n' "$kind" "$peer" \
        "$(mbps "$bytes" "$mt")" "$(mbps "$bytes" "$lt")" "$(median <"$tmp/fractions")" \
        "$(mbps "$peer_bytes" "$pt")" "$(median <"$tmp/ratios")" "$(median <"$tmp/tratios")" \
        "$(peak_of "$tmp/m.rss.all")" "$(rss peer)"
}

expected_text=$(cat "$tmp/text.expected")
lines=$(wc -l <"$tmp/text.sjis")
compare text iconv "$tmp/text.sjis" $((expected_text + 2 * lines)) \
    iconv -f CP932 -t UTF-16LE "$tmp/text.sjis" -o "$tmp/peer.out"
compare numbers "xxd -r -p" "$tmp/numbers.hex" "$(cat "$tmp/numbers.expected")" \
    sh -c "xxd -r -p '$tmp/numbers.hex' >'$tmp/peer.out'"
compare numbers "nasm -f bin" "$tmp/numbers.asm" "$(cat "$tmp/numbers.expected")" \
    nasm -f bin "$tmp/numbers.asm" -o "$tmp/peer.out"
compare rows "nasm -f bin" "$tmp/rows.asm" "$(cat "$tmp/rows.expected")" \
    nasm -f bin "$tmp/rows.asm" -o "$tmp/peer.out"

# The retried token: lines of one 118-byte token that names no code, against a normal text of
# the same size (time per byte, median of pairwise ratios).
: >"$tmp/token.ratios"
: >"$tmp/token.times"
tok_bytes=$(stat -c %s "$tmp/tokens.src")
text_bytes=$(stat -c %s "$tmp/text.src")
for ((i = 0; i < runs; i++)); do
    t=$(run tokens "$morvel" "$tmp/tokens.src" "$tmp/tokens.tad")
    check_size "$tmp/tokens.tad" 0 "morvel on tokens"
    n=$(run morvel "$morvel" "$tmp/text.src" "$tmp/text.tad")
    echo "$t" >>"$tmp/token.times"
    echo "$t $n $tok_bytes $text_bytes" | awk '{ print ($1 / $3) / ($2 / $4) }' >>"$tmp/token.ratios"
done
echo "118-byte unknown tokens: $(mbps "$tok_bytes" "$(median <"$tmp/token.times")") MB/s," \
    "$(median <"$tmp/token.ratios" | awk '{ printf "%.2f", $1 }')x the time of a normal text of the same size"

# Peak memory must not grow with the input.
: >"$tmp/small.all"
: >"$tmp/large.all"
"$build/bench/gen_source" mixed 1 "$tmp" >/dev/null
for _ in 1 2 3 4 5; do
    run small "$morvel" "$tmp/mixed.src" "$tmp/mixed.tad" >/dev/null
    rss small >>"$tmp/small.all"
done
"$build/bench/gen_source" mixed "$mb" "$tmp" >/dev/null
for _ in 1 2 3 4 5; do
    run large "$morvel" "$tmp/mixed.src" "$tmp/mixed.tad" >/dev/null
    rss large >>"$tmp/large.all"
done
echo "morvel peak RSS (highest of 5 runs): $(peak_of "$tmp/small.all") KB for 1 MB," \
    "$(peak_of "$tmp/large.all") KB for $mb MB"
echo "load average when done: $(cut -d' ' -f1-3 /proc/loadavg)"
