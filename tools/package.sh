#!/usr/bin/env bash
# Builds the Debian package of Dezimo (CPack's DEB generator) and prints the path of the .deb.
# usage: tools/package.sh [BUILD_DIR]   (default build-deb; tools/test.sh passes its own build
# folder, configured for the /usr prefix, so that nothing is compiled twice). Builds only what
# the package holds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"

dir="${1:-$root/build-deb}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DDEZIMO_WITH_GUI=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target dezimo dezimo-cli dezimo_package_files >&2
rm -f "$dir"/dezimo_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/dezimo_*.deb
