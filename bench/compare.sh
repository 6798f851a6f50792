#!/usr/bin/env bash
# morvel against the tools a user would otherwise use for the same conversion, on generated
# inputs of the same content:
#   text     morvel on a text block          vs  iconv -f CP932 -t UTF-16LE on the plain text
#   numbers  morvel on a number block        vs  xxd -r -p on the words in hex,
#                                                 and nasm -f bin on the words as dw lines
#   rows     morvel on typed-row segments    vs  nasm -f bin on the values as dw/dd lines
# Each pair runs alternately RUNS times. The table gives each tool's throughput in MB/s of its
# own input (median), the median of the pairwise ratios of those throughputs (morvel/peer), the
# median of the pairwise ratios of the run times for the same content (peer time / morvel
# time: morvel's source is the larger file, so this ratio is the stricter one), and the peak
# RSS. The output sizes of morvel and of the peer are checked, so that a fast wrong answer
# cannot pass.
# Usage: bench/compare.sh [MEGABYTES=64] [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-64}
runs=${2:-5}
build=build-release

need=()
command -v nasm >/dev/null || need+=(nasm)
command -v xxd >/dev/null || need+=(xxd)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target morvel gen_source >/dev/null
morvel=$PWD/$build/src/morvel

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for kind in text numbers rows; do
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

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

check_size() { # file expected what
    local got
    got=$(stat -c %s "$1")
    if [ "$got" != "$2" ]; then
        echo "compare.sh: $3 wrote $got bytes, expected $2" >&2
        exit 1
    fi
}

printf '%-8s %-12s %12s %10s %10s %10s %10s %9s\n' input peer "morvel MB/s" "peer MB/s" \
    "MB/s ratio" "time ratio" "morvel KB" "peer KB"
compare() { # kind peer-name peer-input peer-output-size peer-command...
    local kind=$1 peer=$2 peer_in=$3 peer_size=$4
    shift 4
    local bytes peer_bytes expected m p
    bytes=$(stat -c %s "$tmp/$kind.src")
    peer_bytes=$(stat -c %s "$peer_in")
    expected=$(cat "$tmp/$kind.expected")
    : >"$tmp/m.times"
    : >"$tmp/p.times"
    : >"$tmp/ratios"
    : >"$tmp/tratios"
    for ((i = 0; i < runs; i++)); do
        m=$(run morvel "$morvel" "$tmp/$kind.src" "$tmp/$kind.tad")
        check_size "$tmp/$kind.tad" "$expected" "morvel on $kind"
        p=$(run peer "$@")
        check_size "$tmp/peer.out" "$peer_size" "$peer on $kind"
        echo "$m" >>"$tmp/m.times"
        echo "$p" >>"$tmp/p.times"
        echo "$p $m $bytes $peer_bytes" | awk '{ print ($3 / $2) / ($4 / $1) }' >>"$tmp/ratios"
        echo "$p $m" | awk '{ print $1 / $2 }' >>"$tmp/tratios"
    done
    local mt pt ratio tratio
    mt=$(median <"$tmp/m.times")
    pt=$(median <"$tmp/p.times")
    ratio=$(median <"$tmp/ratios")
    tratio=$(median <"$tmp/tratios")
    awk -v k="$kind" -v peer="$peer" -v b="$bytes" -v pb="$peer_bytes" -v mt="$mt" -v pt="$pt" \
        -v r="$ratio" -v tr="$tratio" -v mk="$(rss morvel)" -v pk="$(rss peer)" \
        'BEGIN { printf "%-8s %-12s %12.1f %10.1f %9.1fx %9.1fx %10d %9d\n", k, peer, b / 1048576 / mt, pb / 1048576 / pt, r, tr, mk, pk }'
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

# Peak memory must not grow with the input.
"$build/bench/gen_source" mixed 1 "$tmp" >/dev/null
run small "$morvel" "$tmp/mixed.src" "$tmp/mixed.tad" >/dev/null
"$build/bench/gen_source" mixed "$mb" "$tmp" >/dev/null
run large "$morvel" "$tmp/mixed.src" "$tmp/mixed.tad" >/dev/null
echo "morvel peak RSS: $(rss small) KB for 1 MB, $(rss large) KB for $mb MB"
