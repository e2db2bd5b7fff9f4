#!/usr/bin/env bash
# Builds the Debian package of Dezimo (CPack's DEB generator) in build-deb/, configured for the
# /usr prefix, and prints the path of the .deb. Builds only what the package holds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"

# Debian's compiler and linker flags with every hardening feature (stack protector, fortified
# functions, read-only relocations bound at start).
cd "$root"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
dir="$root/build-deb"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DDEZIMO_WITH_GUI=ON -DDEZIMO_BENCH=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$dir" -j "$jobs" --target dezimo dezimo-cli dezimo_package_files >&2
rm -f "$dir"/dezimo_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/dezimo_*.deb
