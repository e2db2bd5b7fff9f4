#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) and runs each for a bounded time, DEZIMO_FUZZ_SECONDS (default 30, which keeps
# tools/test.sh short; give more for a deeper search), on its seed corpus; the working corpus in
# build-fuzz/corpus grows from run to run. A failure stops the run and leaves the input in
# build-fuzz/artifacts/<name>: keep it in tests/fuzz/regressions/<name>, where the unit tests
# replay it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
dir="$root/build-fuzz"
seconds="${DEZIMO_FUZZ_SECONDS:-30}"

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DDEZIMO_FUZZ=ON -DDEZIMO_SANITIZE=ON \
    -DDEZIMO_WITH_GUI=OFF -DDEZIMO_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null

# The targets write each input to a scratch file (and the backup reader syncs what it restores):
# in memory they run many times faster than on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

for seeds in "$root"/tests/fuzz/corpus/*/; do
    name="$(basename "$seeds")"
    cmake --build "$dir" -j "$jobs" --target "${name}_fuzzer"
    work="$dir/corpus/$name"
    artifacts="$dir/artifacts/$name"
    mkdir -p "$work" "$artifacts"
    for seed in "$seeds"*; do
        [ -e "$work/$(basename "$seed")" ] || cp "$seed" "$work/"
    done
    echo "fuzz: ${name}_fuzzer for ${seconds} s" >&2
    if ! "$dir/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$artifacts/" "$work" >"$dir/$name.log" 2>&1; then
        tail -n 40 "$dir/$name.log" >&2
        echo "fuzz: ${name}_fuzzer failed; the input is in $artifacts" >&2
        exit 1
    fi
done
