#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a distribution would ship: the desktop
# entry, the AppStream metadata (pedantic), the manual page, the licence, and no build stamps.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest/usr" >/dev/null
share=$dest/usr/share
desktop-file-validate "$share/applications/io.glidepath.glidepath.desktop"
appstreamcli validate --pedantic --no-net "$share/metainfo/io.glidepath.glidepath.metainfo.xml"
# And as a build with a home page (-DGP_HOMEPAGE) writes it: its links and screenshots.
appstreamcli validate --pedantic --no-net "$build/metainfo-sample/io.glidepath.glidepath.metainfo.xml"
test -s "$share/man/man6/glidepath.6" || { echo "check_install: no manual page"; exit 1; }
grep -q "MIT License" "$share/doc/glidepath/LICENSE" || { echo "check_install: no licence"; exit 1; }
if stamps=$(find "$dest" -name '.stamps' -o -name '*.stamp' | grep .); then
  echo "check_install: build stamps installed: $stamps"; exit 1
fi
test -f "$share/icons/hicolor/256x256/apps/io.glidepath.glidepath.png" || { echo "check_install: no icon"; exit 1; }
echo "check_install: $dest/usr is complete and valid"
