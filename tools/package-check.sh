#!/usr/bin/env bash
# Checks a built Debian package of Dezimo (default: the one tools/package.sh left in build-deb/):
# lintian, the desktop entry, the AppStream metainfo, the file types, the manual pages and the
# systemd unit; that apt could install it with its declared dependencies on this system; then
# unpacks it into a scratch folder (dpkg -x) and runs the installed programs from there: the
# versions, the shipped presets found beside the unpacked binary, and a short measurement.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

deb="${1:-$(ls "$root"/build-deb/dezimo_*.deb)}"
deb="$(realpath "$deb")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
step() { echo "== $*"; }

step "package"
dpkg-deb --field "$deb"
step "lintian"
lintian --fail-on error --display-info "$deb"

step "dependencies (apt-get --simulate)"
simulated="$(apt-get install --simulate --no-install-recommends "$deb" 2>&1)" || { echo "$simulated" >&2; exit 1; }
grep '^Inst' <<<"$simulated"

step "unpacked into $scratch"
dpkg-deb -x "$deb" "$scratch/root"
usr="$scratch/root/usr"
desktop-file-validate "$usr/share/applications/de.varosoft.Dezimo.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/de.varosoft.Dezimo.metainfo.xml"
xmllint --noout "$usr/share/icons/hicolor/scalable/apps/de.varosoft.Dezimo.svg"

# The file types as the desktop sees them once shared-mime-info has indexed the package's file.
mkdir -p "$scratch/mime/packages"
cp "$usr/share/mime/packages/dezimo.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >/dev/null 2>&1
for ext in dzm dzo dup dzl; do
    grep ":\\*\\.$ext\$" "$scratch/mime/globs2" || { echo "no file type for .$ext" >&2; exit 1; }
done

for page in dezimo dezimo-cli; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" >/dev/null
done
echo "manual pages render without warnings"
bash -n "$usr/share/bash-completion/completions/dezimo-cli"
# The unit as systemd reads it, pointed at the unpacked script (the documentation is not
# installed on this machine).
sed "s|^ExecStart=/usr|ExecStart=$usr|" "$usr/lib/systemd/system/dezimo-station.service" \
    >"$scratch/dezimo-station.service"
verified="$(systemd-analyze verify --man=no "$scratch/dezimo-station.service" 2>&1)"
[ -z "$verified" ] || { echo "$verified" >&2; exit 1; }
echo "systemd accepts the unit"
systemd-analyze security --offline=yes "$scratch/dezimo-station.service" | tail -1

step "installed programs"
version="$("$usr/bin/dezimo-cli" --version)"
echo "$version"
[ "$version" = "Dezimo $(dpkg-deb --field "$deb" Version)" ] || { echo "not the package's version" >&2; exit 1; }
"$usr/bin/dezimo" --help | head -1
home="$scratch/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
"$usr/bin/dezimo-cli" presets | grep -q "WHO_2022.dzl" || { echo "the shipped presets were not found" >&2; exit 1; }
echo "shipped presets found in $usr/share/dezimo/presets"
"$usr/bin/dezimo-cli" record --generate pink:-30 --seconds 150 --calibration 120 --correction none \
    --preset WHO_2022 --out "$home/check.dzm"
"$usr/bin/dezimo-cli" info "$home/check.dzm" | grep -E '^(Values|Maximum|Leq)'
echo "package check passed: $deb"
