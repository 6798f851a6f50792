#!/bin/sh
# An AVX2 build (MORVEL_SIMD=avx2) on a processor without AVX2, which QEMU's user-mode emulation
# of one plays: morvel stops before it starts, says why and ends with status 1. Needs
# qemu-x86_64 (Debian qemu-user): skipped without it (status 77), failed under CI=true.
morvel=$1
if ! command -v qemu-x86_64 >/dev/null; then
    echo "qemu-x86_64 (Debian qemu-user) is missing"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf 'BEGIN TCODE\n' >"$dir/s.src"
status=0
said=$(qemu-x86_64 -cpu max,-avx2 "$morvel" "$dir/s" "$dir/s" 2>&1) || status=$?
expected="this build of morvel runs the AVX2 kernels (MORVEL_SIMD=avx2): this processor lacks AVX2, BMI1 or BMI2"
if [ "$status" != 1 ] || [ "$said" != "$expected" ] || [ -e "$dir/s.tad" ]; then
    echo "status $status, said: $said"
    exit 1
fi
# The same build under an emulated processor with AVX2 runs.
qemu-x86_64 -cpu max "$morvel" "$dir/s" "$dir/s" >/dev/null || { echo "it did not run with AVX2"; exit 1; }
[ -e "$dir/s.tad" ] || { echo "no output with AVX2"; exit 1; }
