#!/usr/bin/env bash
# Sets up, builds and starts Dezimo. Until the desktop program exists, this runs dezimo-cli live
# on the built-in generator (a 1 kHz sine at -20 dBFS, calibration value 120 dB) and prints the
# levels once a second until Ctrl+C. Further arguments go to `dezimo-cli measure`, for example
# `--seconds 20` to stop after 20 s or `--generate pink:-20` for pink noise.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"
configure_and_build "$root/build"
exec "$root/build/app/cli/dezimo-cli" measure --generate sine:1000:-20 --offset 120 --realtime "$@"
