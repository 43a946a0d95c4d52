#!/usr/bin/env bash
# Makes the release packages and checks each one: unpacked, the program in
# it runs a short session. The .deb is also installed, and run from the PATH.
#   packaging/check.sh BUILD   (BUILD/windows holds the Windows build)
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session=$'8\n1\n1\n13\n1 2\n0\n'
expected=$'结果为：4.188790\n您是否继续使用本项目，是请按1，否请按0\n请选择功能：\n请输入两个数：\n结果是：2.000000 1.000000'

check_session() {
	local shown
	shown=$(printf '%s' "$session" | "$@" | tr -d '\r' | iconv -f GBK -t UTF-8)
	if ! grep -qF "$expected" <<<"$shown"; then
		echo "unexpected session from $*:"
		echo "$shown"
		exit 1
	fi
}

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quenmira_*.deb)
echo "package: $deb"
dpkg-deb -x "$deb" "$work/deb"
check_session "$work/deb/usr/bin/quenmira"
dpkg -i "$deb" >/dev/null
check_session quenmira
[ "$(command -v quenmira)" = /usr/bin/quenmira ]
dpkg -r quenmira >/dev/null

if [ -d "$build/windows" ]; then
	(cd "$build/windows" && cpack -G ZIP >/dev/null)
	zip=$(ls "$build"/windows/quenmira-*-windows-x86_64.zip)
	echo "package: $zip"
	mkdir "$work/zip"
	(cd "$work/zip" && cmake -E tar xf "$zip")
	exe=$(find "$work/zip" -name quenmira.exe)
	[ -f "$(dirname "$exe")/README-Windows.txt" ]
	export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
	check_session wine "$exe"
	wineserver -k || true
fi
echo "packages checked"
