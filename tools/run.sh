#!/usr/bin/env bash
# Sets up, builds and starts the desktop program Dezimo (build/app/ui/dezimo). Without a sound
# server it measures its built-in generator (pink noise at -30 dBFS, or the signal or audio file
# set in the settings). Without any display it runs dezimo-cli live on the generator instead and
# prints the levels once a second.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"
configure_and_build "$root/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run: no display; measuring the generator with dezimo-cli instead (Ctrl+C ends)" >&2
    exec "$root/build/app/cli/dezimo-cli" measure --generate pink:-30 --realtime
fi
exec "$root/build/app/ui/dezimo" "$@"
