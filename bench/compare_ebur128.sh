#!/usr/bin/env bash
# Times `dezimo-cli measure` against ffmpeg's EBU R128 loudness meter (`-af ebur128`) on the
# same file and prints the ratio. Goal: Dezimo at least 4 times faster.
#
# usage: bench/compare_ebur128.sh [BUILD_DIR]     (default: build; dezimo-cli is built if missing)
# environment: SECONDS_OF_AUDIO (default 3600), RUNS (default 3; the fastest run of each counts)
#
# The file is pink noise at 48000 Hz, 16-bit mono, made with sox. Both tools read it from the
# page cache (one warm-up read first) and write their results to /dev/null.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"

build="${1:-$root/build}"
seconds="${SECONDS_OF_AUDIO:-3600}"
runs="${RUNS:-3}"
cli="$build/app/cli/dezimo-cli"
for tool in sox ffmpeg; do
    command -v "$tool" >/dev/null || { echo "compare_ebur128: $tool is not installed (tools/setup.sh)" >&2; exit 1; }
done
if [ ! -x "$cli" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
    cmake --build "$build" -j "$jobs" --target dezimo-cli
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/pink.wav"
sox -q -n -r 48000 -c 1 -b 16 "$file" synth "$seconds" pinknoise vol 0.25
cat "$file" >/dev/null

# "WALL CPU" in seconds of the fastest of `runs` runs (by wall-clock time) of the command; CPU is
# user plus system time, which a busy machine distorts less than the wall-clock time.
fastest() {
    local best="" bestCpu="" times="$work/times"
    for _ in $(seq "$runs"); do
        TIMEFORMAT='%R %U %S'
        { time "$@" >/dev/null 2>&1; } 2>"$times" || { echo "compare_ebur128: failed: $*" >&2; exit 1; }
        read -r wall user sys <"$times"
        if [ -z "$best" ] || awk -v t="$wall" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$wall
            bestCpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
        fi
    done
    echo "$best $bestCpu"
}

read -r dezimo dezimoCpu < <(fastest "$cli" measure "$file" --start "2025-06-01 20:00:00")
read -r ffmpeg ffmpegCpu < <(fastest ffmpeg -hide_banner -nostats -nostdin -i "$file" -af ebur128 -f null -)
[ -n "${dezimo:-}" ] && [ -n "${ffmpeg:-}" ] || exit 1
awk -v s="$seconds" -v d="$dezimo" -v dc="$dezimoCpu" -v f="$ffmpeg" -v fc="$ffmpegCpu" 'BEGIN {
    printf "audio:          %d s of 48 kHz 16-bit mono pink noise\n", s
    printf "dezimo-cli:     %.3f s wall, %.3f s CPU (%.0f x real time)\n", d, dc, s / d
    printf "ffmpeg ebur128: %.3f s wall, %.3f s CPU (%.0f x real time)\n", f, fc, s / f
    printf "ratio:          Dezimo is %.1f times as fast (CPU time: %.1f times; goal: at least 4)\n", f / d, fc / dc
}'
