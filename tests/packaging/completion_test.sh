#!/bin/bash
# The bash completion of dezimo-cli completes what the program takes: its commands and each
# command's options (read from the program's --help, so a new option needs no change here), the
# fixed values of options, and files of the kind a command reads.
#
# usage: completion_test.sh DEZIMO-CLI COMPLETION-FILE
# Exit 0 passed, 1 failed, 77 skipped (bash-completion missing; a failure when CI is set).
set -u
cli_dir="$(dirname "$1")"
completion="$2"

if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed (tools/setup.sh installs it)"
    [ -n "${CI:-}" ] && exit 1
    exit 77
fi
source /usr/share/bash-completion/bash_completion
source "$completion"
PATH="$cli_dir:$PATH"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch event.dzm concert.wav notes.txt
mkdir Backup_2026_12_13_0001

failures=0
# expect "LINE" "REPLIES": completes the last word of LINE (a trailing blank: an empty word) and
# compares the sorted replies.
expect() {
    local line="$1" want="$2"
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$line"
    COMP_POINT=${#line}
    COMPREPLY=()
    _dezimo_cli dezimo-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')"
    if [ "$got" != "$want" ]; then
        echo "FAIL [$line]: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

expect "dezimo-cli re" "record report restore"
expect "dezimo-cli --v" "--version"
expect "dezimo-cli record --cor" "--correction"
expect "dezimo-cli record --no" "--no-level-check"
expect "dezimo-cli calibrate --ch" "--check"
expect "dezimo-cli measure --short" "--short-seconds --short-weighting"
expect "dezimo-cli record --correction " "none"
expect "dezimo-cli measure --peak-window iec" "iec-fast iec-impulse iec-slow"
expect "dezimo-cli info --lang " "de en"
expect "dezimo-cli devices " "alsa jack pulse"
expect "dezimo-cli info " "Backup_2026_12_13_0001 event.dzm"
expect "dezimo-cli restore " "Backup_2026_12_13_0001"
expect "dezimo-cli record " "Backup_2026_12_13_0001 concert.wav"
expect "dezimo-cli record --calibration " ""

[ "$failures" -eq 0 ] && echo "all completions as expected"
[ "$failures" -eq 0 ]
