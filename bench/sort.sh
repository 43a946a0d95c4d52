#!/usr/bin/env bash
# Times choice 14 on one line of 100000 values (the whole program run:
# reading, sorting, writing) beside a minimal program that only reads the
# line with from_chars, sorts it with stable_sort and writes it with
# to_chars; prints the ratio. Then the plain bubble sort on 10000 values,
# beside the calculator on the same; and the WebAssembly program under node
# beside the native one, node's own start taken off.
# Usage: bench/sort.sh [build folder]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Values with six decimals, or (second argument) with all 17 digits that
# tell a double apart.
values() {
	awk -v n="$1" -v format="${2:-%.6f}" 'BEGIN {
		srand(7)
		for (i = 0; i < n; i++)
			printf format "%s", rand() * 2000000 - 1000000, (i + 1 < n ? " " : "\n")
	}'
}
values 100000 >"$work/line"
values 10000 >"$work/short"
values 100000 %.17g >"$work/long_digits"
{ printf '14\n'; cat "$work/line"; printf '0\n'; } >"$work/session"
{ printf '14\n'; cat "$work/short"; printf '0\n'; } >"$work/short_session"
{ printf '14\n'; cat "$work/long_digits"; printf '0\n'; } >"$work/long_digits_session"

# Best of eleven runs, in seconds.
best() {
	local best_time="" start end t
	for _ in 1 2 3 4 5 6 7 8 9 10 11; do
		start=$(date +%s%N)
		"$@" >/dev/null
		end=$(date +%s%N)
		t=$((end - start))
		if [ -z "$best_time" ] || [ "$t" -lt "$best_time" ]; then best_time=$t; fi
	done
	echo "$best_time" | awk '{ printf "%.4f", $1 / 1e9 }'
}

calculator=$(best sh -c "'$build/quenmira' < '$work/session'")
minimal=$(best sh -c "'$build/bench/minimal_sort' < '$work/line'")
printf 'quenmira, choice 14, 100000 values: %s s\n' "$calculator"
printf 'from_chars, stable_sort, to_chars:  %s s\n' "$minimal"
awk -v a="$calculator" -v b="$minimal" 'BEGIN { printf "ratio: %.2f\n", a / b }'

short_calculator=$(best sh -c "'$build/quenmira' < '$work/short_session'")
bubble=$(best sh -c "'$build/bench/minimal_sort' --bubble < '$work/short'")
printf 'quenmira, 10000 values:     %s s\n' "$short_calculator"
printf 'bubble sort, 10000 values:  %s s\n' "$bubble"

# The WebAssembly program under node beside this machine's own, the same
# session through a pipe to each, and node's bare start (`node -e 0`)
# measured here too and taken off the WebAssembly program's time: what is
# left is the program's own work, its compilation by node included. Then
# the same on values of 17 digits, which the conversion of a decimal
# number cannot take in one division.
if [ -x "$build/wasm/quenmira" ]; then
	node_alone=$(best node -e 0)
	beside_native() {
		local native wasm own
		native=$(best sh -c "cat '$1' | '$build/quenmira'")
		wasm=$(best sh -c "cat '$1' | '$build/wasm/quenmira'")
		own=$(awk -v a="$wasm" -v n="$node_alone" 'BEGIN { printf "%.4f", a - n }')
		printf 'through a pipe, choice 14, 100000 values%s:\n' "$2"
		printf 'native:                               %s s\n' "$native"
		printf 'WebAssembly under node:               %s s\n' "$wasm"
		printf 'node starting and doing nothing:      %s s\n' "$node_alone"
		printf 'WebAssembly, node starting taken off: %s s\n' "$own"
		awk -v a="$own" -v b="$native" 'BEGIN { printf "ratio to native: %.2f (goal: at most 1.5)\n", a / b }'
		cmp <("$build/wasm/quenmira" <"$1") <("$build/quenmira" <"$1")
	}
	beside_native "$work/session" ""
	beside_native "$work/long_digits_session" " of 17 digits"
fi
