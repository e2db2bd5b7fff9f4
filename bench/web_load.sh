#!/usr/bin/env bash
# Load on the web interface: 30 connections for 60 s (DURATION) of the POST status command
# against `dezimo-cli record --web` while it measures the generator in real time. All requests
# share one browser session (its cookie), as a page's polling does. Prints requests/s, the 99th
# percentile latency and the errors (socket errors and non-2xx answers) as wrk reports them.
# Usage: bench/web_load.sh [build folder] (default: build). Needs wrk and curl; loopback only.
set -euo pipefail

build=${1:-build}
duration=${DURATION:-60}
connections=30
cli=$build/app/cli/dezimo-cli
command -v wrk >/dev/null || { echo "web_load: wrk is missing (tools/setup.sh installs it)" >&2; exit 1; }
[ -x "$cli" ] || { echo "web_load: build $cli first" >&2; exit 1; }

work=$(mktemp -d)
cli_pid=
cleanup() {
    [ -n "$cli_pid" ] && kill -INT "$cli_pid" 2>/dev/null && wait "$cli_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

port=$((20000 + RANDOM % 30000))
"$cli" record --generate pink:-20 --realtime --no-level-check --seconds $((duration + 60)) \
    --calibration 120 --correction none --force --out "$work/load.dzm" --web "$port" \
    >"$work/cli.out" 2>"$work/cli.err" &
cli_pid=$!
url=http://127.0.0.1:$port
for _ in $(seq 1 100); do
    curl -s --noproxy '*' -o /dev/null -c "$work/jar" "$url/" && break
    sleep 0.1
done
session=$(awk '$6 == "DEZIMO" { print $7 }' "$work/jar")
[ -n "$session" ] || { echo "web_load: no session from $url" >&2; cat "$work/cli.err" >&2; exit 1; }

cat >"$work/post.lua" <<'LUA'
wrk.method = "POST"
local errors = 0
response = function(status, headers, body)
    if status ~= 200 then errors = errors + 1 end
end
LUA
echo "web_load: $connections connections for ${duration}s, POST /GETSTATUS, while measuring"
timeout $((duration + 30)) wrk -t2 -c"$connections" -d"${duration}s" --timeout 5s --latency \
    -H "Cookie: DEZIMO=$session" -s "$work/post.lua" "$url/GETSTATUS" | tee "$work/wrk.out"
rps=$(awk '/^Requests\/sec/ { print $2 }' "$work/wrk.out")
p99=$(awk '$1 == "99%" { print $2 }' "$work/wrk.out")
non2xx=$(awk '/Non-2xx/ { print $NF }' "$work/wrk.out")
socket=$(awk '/Socket errors/ { print $0 }' "$work/wrk.out")
echo "web_load: requests/s ${rps:-?}, p99 latency ${p99:-?}, non-2xx ${non2xx:-0}, ${socket:-socket errors: none}"
