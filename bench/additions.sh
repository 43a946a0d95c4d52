#!/usr/bin/env bash
# Times a scripted session of 200000 additions (choice 1, two operands,
# continue 1), its output into a pipe, beside bc computing the same sums
# from a file of a+b lines; prints both and the ratio.
# Usage: bench/additions.sh [path/to/quenmira]
set -euo pipefail
program=${1:-build/quenmira}
count=200000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$count" 'BEGIN {
	srand(42)
	for (i = 0; i < n; i++) {
		a = sprintf("%.3f", rand() * 2000 - 1000)
		b = sprintf("%.3f", rand() * 2000 - 1000)
		printf "1\n%s %s\n1\n", a, b > "'"$work"'/session"
		printf "%s+%s\n", a, b > "'"$work"'/sums"
	}
	printf "0\n" > "'"$work"'/session"
}'

seconds() {
	local start end
	start=$(date +%s.%N)
	"$@" | cat >/dev/null
	end=$(date +%s.%N)
	echo "$end - $start" | bc -l
}

best() {
	local best_time="" t
	for _ in 1 2 3; do
		t=$(seconds "$@")
		if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then
			best_time=$t
		fi
	done
	echo "$best_time"
}

calculator=$(best sh -c "'$program' < '$work/session'")
reference=$(best sh -c "bc -q '$work/sums' < /dev/null")
printf 'quenmira: %.3f s for %d additions\n' "$calculator" "$count"
printf 'bc:       %.3f s for the same sums\n' "$reference"
printf 'ratio:    %.2f\n' "$(echo "$calculator / $reference" | bc -l)"
