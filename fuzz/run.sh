#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it on the transcripts' inputs.
#   fuzz/run.sh SECONDS [TESTS]   TESTS: the built quenmira_tests that
#                                 types the seed sessions (build/tests/quenmira_tests)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tests=${2:-build/tests/quenmira_tests}
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUENMIRA_FUZZ=ON >/dev/null
cmake --build "$build" -j

# The seeds: every session the tests type, each with a first byte that
# hands the input over whole.
seeds=$build/seeds
corpus=$build/corpus
rm -rf "$seeds"
mkdir -p "$seeds/typed" "$corpus"
QUENMIRA_SAVE_INPUTS=$PWD/$seeds/typed "$tests" --gtest_filter='*Transcript*:Console.*' >/dev/null
for f in "$seeds"/typed/*; do
	{ printf '\377'; cat "$f"; } >"$seeds/$(basename "$f")"
done
rm -rf "$seeds/typed"

jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
log=$build/fuzz.log
"$build/fuzz/dialogue_fuzz" "$corpus" "$seeds" \
	-dict=fuzz/dialogue.dict -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
	-max_total_time="$seconds" -print_final_stats=1 \
	-jobs="$jobs" -workers="$jobs" -artifact_prefix="$build/" >"$log" 2>&1 || {
	cat "$log" fuzz-*.log 2>/dev/null | tail -60
	echo "the fuzzer found a fault; its input is in $build/"
	exit 1
}
cat fuzz-*.log | grep -E '^(#[0-9]+.*(DONE|pulse)|stat::)' | tail -12
rm -f fuzz-*.log
