#!/usr/bin/env bash
# Measures a JACK server live for a while and counts the xruns, telling those Dezimo caused (its
# process callback not finished in time) from those of the server itself (the dummy driver's
# timer woke up late, which on a loaded or virtual machine happens without any client). Goal: no
# xrun caused by Dezimo in ten minutes at a 256-frame period.
#
# usage: bench/jack_xruns.sh [BUILD_DIR]     (default: build; dezimo-cli is built if missing)
# environment: SECONDS_TO_RUN (default 600), PERIOD (default 256)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"

build="${1:-$root/build}"
seconds="${SECONDS_TO_RUN:-600}"
period="${PERIOD:-256}"
cli="$build/app/cli/dezimo-cli"
command -v jackd >/dev/null || { echo "jack_xruns: jackd is not installed (tools/setup.sh)" >&2; exit 1; }
if [ ! -x "$cli" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" -j "$jobs" --target dezimo-cli
fi

work="$(mktemp -d)"
server="dezimo-xruns-$$"
jackd -n "$server" -d dummy -r 48000 -p "$period" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; rm -rf "$work"' EXIT
sleep 2

JACK_DEFAULT_SERVER="$server" "$cli" measure --device jack --offset 120 --seconds "$seconds" \
    >/dev/null 2>"$work/dezimo.err" || true

ours=$(grep -c "client = dezimo was not finished" "$work/jackd.log" || true)
server_late=$(grep -c "JackTimedDriver::Process XRun" "$work/jackd.log" || true)
echo "period $period frames, $seconds s: xruns caused by Dezimo: $ours; late wake-ups of the server itself: $server_late"
grep -a "warning" "$work/dezimo.err" || true
