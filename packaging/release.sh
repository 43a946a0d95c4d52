#!/usr/bin/env bash
# Cuts a release from a clean tree at a tag vVERSION: dist/ gets the source
# tarball, the .deb, the .rpm, the Windows .zip and the web page built from
# that tarball unpacked without Git (so they hold what it holds), and
# SHA256SUMS. Every time stamp is that of the tagged commit; the page holds
# none, and its npm packages are the ones its lock file pins.
#   packaging/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "$(git status --porcelain)" ]; then
	echo "the tree has changes that are not committed"
	exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The version as CMake has it from project().
cmake --preset program -B "$work/version" >/dev/null
version=$(packaging/version.sh "$work/version")
if ! git describe --exact-match --tags --match "v$version" HEAD >/dev/null 2>&1; then
	echo "HEAD carries no tag v$version"
	exit 1
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

rm -rf dist
mkdir dist
tarball=dist/quenmira-$version.tar.gz
packaging/source-tarball.sh "$tarball" "$version"
tar xzf "$tarball" -C "$work"
sources=$work/quenmira-$version
cmake -S "$sources" --preset program -B "$work/linux" >/dev/null
cmake --build "$work/linux" -j >/dev/null
(cd "$work/linux" && cpack -G "DEB;RPM" >/dev/null)
cmake -S "$sources" --preset windows -B "$work/windows" >/dev/null
cmake --build "$work/windows" -j >/dev/null
(cd "$work/windows" && cpack -G ZIP >/dev/null)
cmake -S "$sources" --preset wasm -B "$work/wasm" >/dev/null
cmake --build "$work/wasm" -j >/dev/null
npm ci --prefix "$sources/web" --no-audit --no-fund >/dev/null
node "$sources/web/build.mjs" "$work/wasm/quenmira.wasm" "dist/quenmira-$version.html"
cp "$work"/linux/quenmira_*.deb "$work"/linux/quenmira-*.rpm "$work"/windows/quenmira-*.zip dist/
(cd dist && sha256sum -- * >SHA256SUMS)
ls -l dist
