#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS: the dialogue
# on the transcripts' inputs, then the line editor's core, then the Windows
# console's reading of typed-ahead and pasted lines.
#   fuzz/run.sh SECONDS [TESTS]   TESTS: the built quenmira_program_tests that
#                                 types the seed sessions (build/tests/quenmira_program_tests)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tests=${2:-build/tests/quenmira_program_tests}
build=build-fuzz

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j

# The seeds: every session the tests type, each with a first byte that
# hands the input over whole.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/typed" "$build/corpus"
QUENMIRA_SAVE_INPUTS=$PWD/$seeds/typed "$tests" --gtest_filter='*Transcript*:Pipes.*' >/dev/null
for f in "$seeds"/typed/*; do
	{ printf '\377'; cat "$f"; } >"$seeds/$(basename "$f")"
done
rm -rf "$seeds/typed"

jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
# Each job writes its log (fuzz-N.log), and any input that broke a property
# (crash-*, timeout-*, oom-*, leak-*), into the folder it runs in.
cd "$build"
rm -f fuzz-*.log line-editor-fuzz.log console-lines-fuzz.log crash-* timeout-* oom-* leak-*
fuzz/dialogue_fuzz corpus seeds -dict=../fuzz/dialogue.dict \
	-max_len=20000 -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" \
	-print_final_stats=1 -jobs="$jobs" -workers="$jobs" >fuzz.log 2>&1 || true
# The line editor's core, from sessions of keys (0xff a pause).
mkdir -p corpus-line-editor
printf '\120\007\033[200~3\r1\r2\033[201~\r' >corpus-line-editor/paste
printf '\012\003\344\275\240\357\274\221\033[D\033[D12\033[H\033[3~\027\013\025\033[A\r' >corpus-line-editor/keys
printf '\050\010\033\3771\033[200~1 2\r\377\033]11;x\377\344\275\3773\r' >corpus-line-editor/pauses
printf '\000\010\344\275\240\357\274\22112\033[D\033[D3\r' >corpus-line-editor/one-column
printf '\011\302%0300d\001\033[200~4567\033[201~\0058\r' 0 >corpus-line-editor/low-screen
printf '\050\010312 34\033b\033f\033d\031\024\037\r1 2\r\0223\022\007\022 \033[1;5D\033[3;5~\033\177\033<\033>\033Od\033[3^\r' >corpus-line-editor/new-keys
fuzz/line_editor_fuzz corpus-line-editor -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
	-max_total_time="$seconds" -print_final_stats=1 >line-editor-fuzz.log 2>&1 || true
# The console's lines, from scripts of keys (0xf0 the next read, 0xf1 what
# comes while it waits).
mkdir -p corpus-console-lines
printf '\377\377\361\000\005\001\005\002\005' >corpus-console-lines/paste
printf '\377\377\000\005\001\005\360\360\361\002\005\001\005' >corpus-console-lines/typed-ahead-then-paste
fuzz/pasted_line_end_fuzz corpus-console-lines -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
	-max_total_time="$seconds" -print_final_stats=1 >console-lines-fuzz.log 2>&1 || true
found=$(find . -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \))
if [ -n "$found" ]; then
	tail -n 40 fuzz-*.log line-editor-fuzz.log console-lines-fuzz.log
	echo "the fuzzer found a fault; the inputs are in $build/:" $found
	exit 1
fi
awk -v jobs="$jobs" '
	FILENAME ~ /line-editor/ { if (/number_of_executed_units/) editor += $2; next }
	FILENAME ~ /console-lines/ { if (/number_of_executed_units/) lines += $2; next }
	/DONE/ { for (i = 1; i <= NF; i++) if ($i == "cov:" && $(i + 1) > cov) cov = $(i + 1) }
	/number_of_executed_units/ { runs += $2 }
	/peak_rss_mb/ { if ($2 > rss) rss = $2 }
	END {
		if (runs == 0) { print "the fuzzer did not run"; exit 1 }
		if (editor == 0) { print "the line editor fuzzer did not run"; exit 1 }
		if (lines == 0) { print "the console lines fuzzer did not run"; exit 1 }
		printf "fuzzing: dialogue %d runs in %d jobs, %d coverage edges, peak memory %d MB; line editor %d runs; console lines %d runs; no fault found\n", runs, jobs, cov, rss, editor, lines
	}' fuzz-*.log line-editor-fuzz.log console-lines-fuzz.log
