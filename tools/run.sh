#!/usr/bin/env bash
# Sets up, builds and starts Dezimo. Until the desktop program exists, this runs dezimo-cli live
# on the built-in generator and prints the levels once a second.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"
configure_and_build "$root/build"
exec "$root/build/app/cli/dezimo-cli" measure --generate sine:1000:-20 --realtime "$@"
