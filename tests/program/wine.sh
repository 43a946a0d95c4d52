#!/usr/bin/env bash
# Wine for the Windows program's tests, in a prefix of the build's own.
#   wine.sh start PREFIX          creates the prefix, starts one Wine server for the run
#   wine.sh stop PREFIX           ends that server
#   wine.sh run PREFIX PROGRAM [ARGUMENT]...
#                                 runs the Windows program (standard streams as they are;
#                                 QUENMIRA_TERMINAL_MODES, if set, are stty settings for
#                                 the terminal on standard input first)
set -euo pipefail
command=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
case $command in
start)
	mkdir -p "$WINEPREFIX"
	wineserver -k 2>/dev/null || true
	# What Wine leaves running must not hold the test's output open.
	wineserver -p </dev/null >/dev/null 2>&1
	wineboot -i </dev/null >/dev/null 2>&1
	;;
stop)
	wineserver -k || true
	;;
run)
	if [ -n "${QUENMIRA_TERMINAL_MODES:-}" ]; then
		# shellcheck disable=SC2086
		stty $QUENMIRA_TERMINAL_MODES
	fi
	exec wine "${@:3}"
	;;
esac
