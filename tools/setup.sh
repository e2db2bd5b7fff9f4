#!/usr/bin/env bash
# Installs every Debian package that Dezimo, its tests and its benchmarks need.
# Idempotent and quiet when everything is there; non-interactive; uses sudo when not root.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
    # libraries
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-l10n-tools
    libgcrypt20-dev libssl-dev zlib1g-dev libcpp-httplib-dev
    libjack-jackd2-dev libpulse-dev libasound2-dev
    libsndfile1-dev libsamplerate0-dev libfmt-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core ffmpeg sox dbus-daemon jackd2 pulseaudio libasound2-plugins
    ola chrony faketime  # Art-Net node and time server peers
    # web interface test peers and load tests
    chromium apache2-utils wrk curl
    # checks
    clang-tidy
    dpkg-dev lintian appstream desktop-file-utils shared-mime-info systemd man-db bash-completion  # packaging
    # the printed report: CUPS printers, and the PDF checks of its tests
    libcups2-dev poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}" >&2
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
