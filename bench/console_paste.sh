#!/usr/bin/env bash
# Times a column pasted into the Windows program on Wine's console beside
# a bare ReadConsoleW loop, in the tests' Wine prefix, with a Wine server
# of its own for the run.
# Usage: bench/console_paste.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wine=$here/../tests/program/wine.sh
if [ ! -x "$build/windows/quenmira.exe" ] || [ ! -x "$build/windows/console_read_loop.exe" ]; then
	echo "no Windows build in $build: nothing to time"
	exit 0
fi
prefix=$build/wine-prefix
"$wine" start "$prefix"
trap '"$wine" stop "$prefix" >/dev/null 2>&1' EXIT
"$build/bench/quenmira_console_paste_bench" "$wine" "$prefix" "$build/windows/quenmira.exe" "$build/windows/console_read_loop.exe"
