#!/bin/bash
# The measuring station survives being killed: dezimo-station records a live JACK device
# (`jackd -d dummy`, silence), is killed with SIGKILL at different moments (the recorder alone,
# as in a crash, or the station with it, as in a power cut), and is started again. Each time the
# second start must rebuild the first measurement into its own file (or, killed before the first
# backup, say that there was nothing and go on), start a new measurement, and save that one when
# stopped with SIGTERM as systemd stops it.
#
# usage: station_kill_test.sh DEZIMO-CLI DEZIMO-STATION
# Exit 0 passed, 1 failed, 77 skipped (jackd missing; a failure when CI is set).
set -u
cli="$1"
station="$2"

if ! command -v jackd >/dev/null; then
    echo "jackd is not installed (tools/setup.sh installs it)"
    [ -n "${CI:-}" ] && exit 1
    exit 77
fi

scratch="$(mktemp -d)"
# The server's name comes from the pool the other JACK tests use ("dezimo-test-0" to "-3", each
# held through a lock file): libjack keeps a machine-wide registry of at most 8 server names and
# frees an entry only when its name is used again.
server=""
for _ in $(seq 600); do
    for slot in 0 1 2 3; do
        exec {lock}>"/tmp/dezimo-test-jack-$slot.lock"
        if flock -n "$lock"; then
            server="dezimo-test-$slot"
            break 2
        fi
        exec {lock}>&-
    done
    sleep 0.1
done
[ -n "$server" ] || { echo "no free JACK server name"; exit 1; }
jackd -n "$server" -d dummy -r 48000 -p 1024 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
# A clean stop of the server; the killed recorders leave their shared memory behind.
stop_jack() {
    kill -TERM "$jack_pid" 2>/dev/null
    wait "$jack_pid" 2>/dev/null
    rm -f /dev/shm/*_"$server"_*
    rm -rf "$scratch"
}
trap stop_jack EXIT

failures=0
fail() {
    echo "FAIL ($case_name): $*"
    failures=$((failures + 1))
}

# Waits up to $2 seconds for a file matching the glob $1.
wait_for() {
    for _ in $(seq $(($2 * 20))); do
        compgen -G "$1" >/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# One case: NAME, what is killed (recorder | station), and when (after the first backup of
# values, or at once).
run_case() {
    case_name="$1"
    local victim="$2" moment="$3"
    local home="$scratch/$case_name"
    mkdir -p "$home"
    (
        export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
        export JACK_DEFAULT_SERVER="$server" DEZIMO_CLI="$cli" DEZIMO_OUT_DIR="$home/out"
        export DEZIMO_DEVICE=jack DEZIMO_CALIBRATION=120 DEZIMO_CORRECTION=none
        export DEZIMO_OPTIONS="--force --interval 1" DEZIMO_EVENT="station test"
        # setsid: the station and its recorder form a group that can be killed as a whole.
        setsid "$station" >"$home/first.out" 2>"$home/first.err" &
        local first=$!
        if [ "$moment" = after-backup ]; then
            wait_for "$home/data/Dezimo_2026/Record_Station_*/werteBackup*" 20 || echo "no value backup" >&2
            sleep 3.5
        else
            wait_for "$home/out/.recording" 10
        fi
        if [ "$victim" = recorder ]; then
            pkill -KILL -P "$first"
            wait "$first"
            echo "$?" >"$home/first.status"
        else
            kill -KILL -- "-$first"
            wait "$first"
        fi
        first_file="$(cat "$home/out/.recording" 2>/dev/null)"
        echo "$first_file" >"$home/first.file"

        sleep 1  # a new file name (the name holds the second)
        "$station" >"$home/second.out" 2>"$home/second.err" &
        local second=$!
        # The second measurement's own backup, once the marker names it.
        local second_file=""
        for _ in $(seq 200); do
            second_file="$(cat "$home/out/.recording" 2>/dev/null)"
            [ -n "$second_file" ] && [ "$second_file" != "$first_file" ] && break
            sleep 0.05
        done
        wait_for "$home/data/Dezimo_2026/Record_$(basename "$second_file" .dzm)_*/werteBackup*" 20 ||
            echo "no value backup of the second measurement" >&2
        sleep 2
        kill -TERM "$second"
        wait "$second"
        echo "$?" >"$home/second.status"
    )
    local first_file
    first_file="$(cat "$home/first.file")"
    [ -n "$first_file" ] || { fail "the first run wrote no marker: $(cat "$home/first.err")"; return; }
    if [ "$victim" = recorder ] && [ "$(cat "$home/first.status")" = 0 ]; then
        fail "the station reported success for a killed recorder"
    fi
    if [ "$moment" = after-backup ]; then
        grep -q "restored the interrupted measurement into $first_file" "$home/second.err" ||
            fail "no restore: $(cat "$home/second.err")"
        local values
        values="$("$cli" info "$first_file" 2>&1 | sed -n 's/^Values: *\([0-9]*\).*/\1/p')"
        [ "${values:-0}" -ge 2 ] || fail "restored $first_file holds ${values:-no} values: $("$cli" info "$first_file" 2>&1)"
    else
        [ ! -e "$first_file" ] || fail "a measurement killed at its start left a file"
        grep -q "left no backup to restore\|could not be restored" "$home/second.err" ||
            fail "the second start did not say why nothing was restored: $(cat "$home/second.err")"
    fi
    [ "$(cat "$home/second.status")" = 0 ] || fail "the stopped station ended with $(cat "$home/second.status"): $(cat "$home/second.err")"
    [ ! -e "$home/out/.recording" ] || fail "the marker stayed after a saved measurement"
    local saved
    saved="$(find "$home/out" -name 'Station_*.dzm' ! -path "$first_file" | head -1)"
    [ -n "$saved" ] && "$cli" info "$saved" >"$home/second.info" 2>&1 || fail "the second measurement was not saved: $(cat "$home/second.err")"
    grep -q "Veranstaltung *station test" "$home/second.info" || fail "the event name did not reach the measurement"
}

for _ in $(seq 100); do
    JACK_DEFAULT_SERVER="$server" "$cli" devices jack >/dev/null 2>&1 && break
    sleep 0.1
done
if ! JACK_DEFAULT_SERVER="$server" "$cli" devices jack >/dev/null 2>&1; then
    echo "the JACK server $server did not come up:"
    cat "$scratch/jackd.log"
    exit 1
fi

run_case recorder-crash recorder after-backup
run_case power-cut station after-backup
run_case killed-at-start station at-once

# Without its required settings the station does not start, with the exit code systemd does not
# retry.
case_name=unconfigured
HOME="$scratch" DEZIMO_CLI="$cli" DEZIMO_CALIBRATION=120 DEZIMO_CORRECTION=none "$station" 2>"$scratch/unconfigured.err"
status=$?
[ "$status" = 2 ] || fail "exit code $status"
grep -q "DEZIMO_DEVICE is not set" "$scratch/unconfigured.err" || fail "$(cat "$scratch/unconfigured.err")"

[ "$failures" -eq 0 ] && echo "all station cases passed"
[ "$failures" -eq 0 ]
