#!/usr/bin/env bash
# Builds the Debian package of Dezimo (CPack's DEB generator) in build-deb/, configured for the
# /usr prefix, and prints the path of the .deb. Builds only what the package holds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"

dir="$root/build-deb"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DDEZIMO_WITH_GUI=ON -DDEZIMO_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target dezimo dezimo-cli dezimo_package_files >&2
rm -f "$dir"/dezimo_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/dezimo_*.deb
