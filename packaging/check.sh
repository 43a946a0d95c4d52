#!/usr/bin/env bash
# Makes the release packages and checks each one: unpacked, the program in
# it runs a short session; the .deb's manual pages show the version and an
# example that works; the .deb holds the files and control fields it
# should and passes lintian and hardening-check; the .deb and the .zip come
# out byte for byte the same from two builds in two folders on two days,
# and so does the .rpm, which holds what the .deb holds;
# the .exe carries its version resource and manifest; the source tarball
# holds the tracked files, and the README's command works in it.
# Everything it writes stays in a temporary folder, removed at the end: it
# installs nothing and needs no root (tools/install-packages.sh brings its
# tools). The packages are made from copies of the sources; BUILD gives
# the version they must carry and says whether this machine builds for
# Windows.
#   packaging/check.sh BUILD   (BUILD/windows holds the Windows build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/tmp"
export HOME=$work/home TMPDIR=$work/tmp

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

# The version every check looks for, as CMake wrote it for CPack in BUILD.
version=$("$(dirname "$0")/version.sh" "$build")

# A manual page as a reader sees it must carry the version in its footer,
# join no two Chinese characters with a blank, and show an EXAMPLE whose
# command, run with the program in PROGRAM_FOLDER, gives the lines shown
# under it:   check_page PAGE.gz PROGRAM_FOLDER
check_page() {
	local shown command expected got
	shown=$(zcat "$1" | groff -k -Kutf-8 -Tutf8 -man -P-cbou 2>/dev/null)
	if ! grep -q "^quenmira $version " <<<"$shown"; then
		echo "$1 does not carry version $version"
		exit 1
	fi
	# On lines long enough for a whole paragraph: a blank that falls where
	# a line breaks is hidden otherwise. Chinese punctuation counts too.
	local chinese='[\p{Han}\x{3001}-\x{303F}\x{FF01}-\x{FF65}]'
	if zcat "$1" | groff -k -Kutf-8 -Tutf8 -man -rLL=2000n -P-cbou 2>/dev/null |
			LC_ALL=C.UTF-8 grep -P "$chinese $chinese"; then
		echo "$1 has a blank between Chinese characters"
		exit 1
	fi
	command=$(sed -n 's/^ *\$ //p' <<<"$shown")
	expected=$(sed -n '/^ *\$ /,/^$/{/^ *\$ /d;/^$/d;s/^ *//;p}' <<<"$shown")
	got=$(PATH="$2:$PATH" bash -c "$command")
	if [ -z "$command" ] || [ "$got" != "$expected" ]; then
		echo "the example of $1 does not give what the page shows:"
		echo "$command"
		echo "$got"
		exit 1
	fi
}

# Builds the packages from a copy of the sources without Git in a folder of
# its own, whose time stamps then come from the changelog:
#   package_in SOURCE_FOLDER BUILD_FOLDER PRESET
package_in() {
	local sources=$1 binaries=$2
	shift 2
	mkdir -p "$sources"
	tar --exclude='./build*' --exclude=./.git -cf - . | (cd "$sources" && tar xf -)
	cmake -S "$sources" --preset "$1" -B "$binaries" >/dev/null
	cmake --build "$binaries" -j >/dev/null
	(cd "$binaries" && cpack >/dev/null)
}

# Two builds of the same sources, in two folders and on two days (the
# second under faketime), must give the same packages. The second copy's
# sources lie in a folder with a blank in its name; its build does not,
# since rpmbuild cannot take one:
#   check_reproducible NAME "EXTENSION..." PRESET
check_reproducible() {
	local name=$1 extensions=$2 extension
	shift 2
	package_in "$work/one-$name/src" "$work/one-$name/build" "$@"
	NO_FAKE_STAT=1 faketime -f '+400d' bash -c "$(declare -f package_in); package_in \"\$@\"" \
		package_in "$work/other folder-$name/src" "$work/other-$name/build" "$@"
	for extension in $extensions; do
		if ! cmp -s "$work/one-$name"/build/quenmira*."$extension" "$work/other-$name"/build/quenmira*."$extension"; then
			echo "two builds in two folders on two days gave different .$extension files"
			exit 1
		fi
		echo "reproducible: two builds in two folders on two days give the same .$extension"
	done
}

check_reproducible linux "deb rpm" program
deb=$(ls "$work"/one-linux/build/quenmira_*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
lintian --fail-on error,warning --display-info --pedantic "$deb"
control=$(dpkg-deb -f "$deb")
for field in "Package: quenmira" "Version: $version" "Section: math" "Depends: libc6"; do
	grep -qF "$field" <<<"$control" || { echo "the .deb's control lacks $field"; exit 1; }
done
listed=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sort)
wanted=$(printf '%s\n' ./usr/bin/quenmira ./usr/share/doc/quenmira/changelog.gz ./usr/share/doc/quenmira/copyright \
	./usr/share/man/man1/quenmira.1.gz ./usr/share/man/zh_CN/man1/quenmira.1.gz)
if [ "$(grep -v '/$' <<<"$listed")" != "$wanted" ]; then
	echo "the .deb holds other files than these:"
	echo "$wanted"
	exit 1
fi
dpkg-deb -x "$deb" "$work/deb"
# Debian 12's own build flags have no control-flow protection, and its C
# start files carry none, so that check does not apply.
hardening-check --nocfprotection "$work/deb/usr/bin/quenmira"
check_session "$work/deb/usr/bin/quenmira"
PATH="$work/deb/usr/bin:$PATH" check_session quenmira
for page in "$work"/deb/usr/share/man/man1/quenmira.1.gz "$work"/deb/usr/share/man/zh_CN/man1/quenmira.1.gz; do
	check_page "$page" "$work/deb/usr/bin"
done
MANPATH=$work/deb/usr/share/man man -w quenmira >/dev/null
MANPATH=$work/deb/usr/share/man man -L zh_CN -w quenmira | grep -q zh_CN

# The RPM, from the same install rules, holds the same files and runs the
# same session; rpmlint may only miss a signature, which a release build
# here does not make.
rpm=$(ls "$work"/one-linux/build/quenmira-*.rpm)
echo "package: $(basename "$rpm") ($(stat -c %s "$rpm") bytes)"
mkdir "$work/rpm"
rpm2cpio "$rpm" | (cd "$work/rpm" && cpio -idm --quiet)
if [ "$(cd "$work/rpm" && find . -type f | sort)" != "$wanted" ]; then
	echo "the .rpm holds other files than the .deb"
	exit 1
fi
rpm -qp --requires "$rpm" | grep -q '^libc.so.6' || { echo "the .rpm names no dependencies"; exit 1; }
check_session "$work/rpm/usr/bin/quenmira"
if command -v rpmlint >/dev/null; then
	rpmlint "$rpm" | tee "$work/rpmlint.log" | grep ': [EW]: ' || true
	if grep ': E: ' "$work/rpmlint.log" | grep -qv ': E: no-signature'; then
		echo "rpmlint found errors in the .rpm"
		exit 1
	fi
fi

# The source tarball holds the tracked files and nothing else, and the
# README's command builds and starts the program from it without Git.
tarball=$work/quenmira-$version.tar.gz
packaging/source-tarball.sh "$tarball" "$version"
echo "source tarball: $(basename "$tarball") ($(stat -c %s "$tarball") bytes)"
held=$(tar tzf "$tarball" | grep -v '/$' | sed "s|^quenmira-$version/||" | sort)
if [ "$held" != "$(git -c safe.directory="$PWD" ls-files | sort)" ]; then
	echo "the source tarball holds other files than the tracked ones"
	exit 1
fi
mkdir "$work/unpacked"
tar xzf "$tarball" -C "$work/unpacked"
readme_build=$(grep -A2 '^Build and start the calculator:' README.md | sed -n 's/^    //p')
if ! (cd "$work/unpacked/quenmira-$version" && bash -c "$readme_build" </dev/null >"$work/unpacked.log" 2>&1); then
	echo "the README's command failed in the unpacked source tarball: $readme_build"
	tail -n 20 "$work/unpacked.log"
	exit 1
fi
check_session "$work/unpacked/quenmira-$version/build/quenmira"

if [ -d "$build/windows" ]; then
	check_reproducible windows zip windows
	zip=$(ls "$work"/one-windows/build/quenmira-*-windows-x86_64.zip)
	echo "package: $(basename "$zip") ($(stat -c %s "$zip") bytes)"
	mkdir "$work/zip"
	(cd "$work/zip" && cmake -E tar xf "$zip")
	exe=$(find "$work/zip" -name quenmira.exe)
	for text in README-Windows.txt LICENSE.txt; do
		text=$(dirname "$exe")/$text
		if [ ! -s "$text" ] || grep -q $'[^\r]$' "$text"; then
			echo "$text is missing or has a line without CR LF"
			exit 1
		fi
	done
	cmp -s <(tr -d '\r' <"$(dirname "$exe")/LICENSE.txt") LICENSE || { echo "LICENSE.txt is not the licence"; exit 1; }
	if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug'; then
		echo "quenmira.exe in the .zip is not stripped"
		exit 1
	fi
	resource=$(strings -el "$exe")
	for field in "ProductName" "Quenmira" "FileVersion" "$version" "LegalCopyright"; do
		grep -qF "$field" <<<"$resource" || { echo "version resource lacks $field"; exit 1; }
	done
	grep -qF 'level="asInvoker"' <(strings "$exe") || { echo "no asInvoker manifest"; exit 1; }
	grep -qF '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' <(strings "$exe") || { echo "manifest names no Windows 10/11"; exit 1; }
	# A Wine prefix of its own, without menu entries or desktop files.
	export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
	wineboot -i </dev/null >/dev/null 2>&1
	check_session wine "$exe"
	wineserver -k || true
fi
echo "packages checked"
