#!/usr/bin/env bash
# Installs the game into a throw-away prefix, then starts the installed copy headless from an empty
# folder with a fresh home and checks what a packager and a player rely on: the assets it finds
# are its own, the log and save go to the XDG folders, and the desktop files validate.
#   installed-run.sh --from-build BUILD_DIR    (cmake --install BUILD_DIR --prefix <temp>)
#   installed-run.sh --from-deb FILE.deb       (dpkg -x FILE.deb <temp>; the prefix is <temp>/usr)
set -euo pipefail

fail() { echo "installed-run: $*" >&2; exit 1; }

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
case "${1:-}" in
--from-build)
  cmake --install "${2:?build folder}" --prefix "$root/prefix" >/dev/null
  prefix="$root/prefix"
  ;;
--from-deb)
  dpkg -x "${2:?package file}" "$root/deb"
  prefix="$root/deb/usr"
  ;;
*)
  fail "usage: $0 --from-build BUILD_DIR | --from-deb FILE.deb"
  ;;
esac

exe="$prefix/bin/riftguard"
[ -x "$exe" ] || fail "no executable at $exe"
[ -d "$prefix/share/riftguard/refdata" ] || fail "no assets in $prefix/share/riftguard"
for size in 16 24 32 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/riftguard.png" ] || fail "no ${size}x${size} icon"
done
[ -f "$prefix/share/man/man6/riftguard.6.gz" ] || fail "no man page"
[ -f "$prefix/share/doc/riftguard/LICENSE" ] || fail "no licence"
desktop-file-validate "$prefix/share/applications/org.riftguard.Riftguard.desktop" || fail "the desktop entry does not validate"
appstream-util validate-relax --nonet "$prefix/share/metainfo/org.riftguard.Riftguard.metainfo.xml" >/dev/null ||
  fail "the AppStream metainfo does not validate"

# A fresh home, an empty working folder, no variables of ours.
home="$root/home"
mkdir -p "$home" "$root/cwd"
output="$(cd "$root/cwd" && env -i HOME="$home" PATH=/usr/bin:/bin "$exe" --headless --frames 120 2>&1)" ||
  fail "the installed game failed: $output"
log="$home/.local/state/riftguard/riftguard.log"
[ -f "$log" ] || fail "no log at $log"
[ -f "$home/.local/share/riftguard/prefs.db" ] || fail "no save in \$XDG_DATA_HOME"
grep -q "\] riftguard [0-9.]* (" "$log" || fail "the log does not open with the version"
assets="$(sed -n 's/.*\] Assets: //p' "$log" | head -n 1)"
[ "$(realpath "$assets")" = "$(realpath "$prefix/share/riftguard")" ] ||
  fail "the installed game read its assets from \"$assets\", not its own share/riftguard"
if grep -q "font missing\|\[error\]" "$log"; then
  fail "errors in the installed game's log: $(grep "font missing\|\[error\]" "$log")"
fi
echo "installed-run: the installed game ran 120 frames from $prefix"
