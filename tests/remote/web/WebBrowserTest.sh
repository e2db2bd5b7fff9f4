#!/usr/bin/env bash
# Headless Chromium loads the live view from `dezimo-cli record --web` while the generator is
# measured in real time: the values on the page change, and a value the page shows for a change
# counter is the value GETWERT gives for that counter. Screenshots in phone portrait and desktop
# size go to $DEZIMO_SHOT_DIR (default: the test's temporary folder).
# Usage: WebBrowserTest.sh DEZIMO_CLI. Exit 77 (skipped) when a peer is missing, unless CI is set.
set -euo pipefail

cli=$1
chromium=$(command -v chromium || command -v chromium-browser || true)
for peer in "$chromium" "$(command -v curl || true)"; do
    if [ -z "$peer" ]; then
        echo "test peer missing: chromium or curl" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
done

work=$(mktemp -d)
cli_pid=
cleanup() {
    [ -n "$cli_pid" ] && kill -INT "$cli_pid" 2>/dev/null && wait "$cli_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
shots=${DEZIMO_SHOT_DIR:-$work/shots}
mkdir -p "$shots"

# The run writes its settings and backups below these, never into the user's folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

port=
for attempt in 1 2 3 4 5; do
    candidate=$((20000 + RANDOM % 30000))
    "$cli" record --generate burst:1000:-12:700:1300 --realtime --no-level-check --seconds 120 \
        --calibration 125 --correction none --event "Web test" --lang en --force \
        --out "$work/web$attempt.dzm" --web "$candidate" >"$work/cli.out" 2>"$work/cli.err" &
    cli_pid=$!
    for _ in $(seq 1 50); do
        if curl -s --noproxy '*' -o /dev/null "http://127.0.0.1:$candidate/"; then
            port=$candidate
            break 2
        fi
        kill -0 "$cli_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -INT "$cli_pid" 2>/dev/null || true
    wait "$cli_pid" 2>/dev/null || true
    cli_pid=
done
if [ -z "$port" ]; then
    echo "dezimo-cli did not serve the web interface:" >&2
    cat "$work/cli.err" >&2
    exit 1
fi
url=http://127.0.0.1:$port/

browser() {  # browser PROFILE ARGS...: a fresh profile each time, loopback only
    local profile=$work/profile-$1
    shift
    "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --disable-extensions --disable-default-apps --no-proxy-server \
        --user-data-dir="$profile" --virtual-time-budget=3000 "$@" "$url" 2>/dev/null
}
post() { curl -s --noproxy '*' -X POST -b "$work/jar" -c "$work/jar" "$url$1"; }

# "count wert" of field N in a dumped page.
field() {
    sed -n "s/.*id=\"field$2\"[^>]*data-wert=\"\([^\"]*\)\" data-count=\"\([0-9-]*\)\".*/\2 \1/p" "$1" | head -1
}

compared=0
declare -A seen
for round in 1 2 3 4 5; do
    browser "dump$round" --dump-dom >"$work/dom$round.html"
    status=$(post GETSTATUS)
    IFS=';' read -r -a list <<<"$status"
    for n in 0 1 2 3; do
        read -r count wert < <(field "$work/dom$round.html" "$n") || true
        if [ -z "${count:-}" ]; then
            echo "field $n missing from the page in round $round" >&2
            exit 1
        fi
        seen["$n:$wert"]=1
        # The page's counter is the server's before and after GETWERT: the texts must agree.
        if [ "${list[$((1 + n))]}" = "$count" ]; then
            server=$(post "GETWERT$n")
            IFS=';' read -r -a after <<<"$(post GETSTATUS)"
            [ "${after[$((1 + n))]}" = "$count" ] || continue
            if [ "$server" != "$wert" ]; then
                echo "field $n: the page shows '$wert' for counter $count, GETWERT$n gives '$server'" >&2
                exit 1
            fi
            compared=$((compared + 1))
        fi
    done
    sleep 1
done
if [ "$compared" -lt 4 ]; then
    echo "only $compared page values could be compared with GETWERT (the values changed too fast)" >&2
    exit 1
fi
# The page followed the measurement: some field showed more than one value over the rounds.
if [ "${#seen[@]}" -le 4 ]; then
    echo "the values on the page did not change: ${!seen[*]}" >&2
    exit 1
fi
grep -q 'id="event">Web test<' "$work/dom5.html" || { echo "event name missing from the page" >&2; exit 1; }

browser shot1 --screenshot="$shots/web-portrait.png" --window-size=412,915 >/dev/null
browser shot2 --screenshot="$shots/web-desktop.png" --window-size=1440,900 >/dev/null
for shot in web-portrait.png web-desktop.png; do
    [ -s "$shots/$shot" ] || { echo "no screenshot $shot" >&2; exit 1; }
done
echo "compared $compared values, ${#seen[@]} distinct field values, screenshots in $shots"
