#!/usr/bin/env bash
# Times pastes into the calculator through a pseudo-terminal beside a
# program that only echoes them and beside GNU readline, and a 10 MB line
# through a terminal and through a pipe.
# Usage: bench/paste.sh [build folder]
set -euo pipefail
build=${1:-build}
exec "$build/bench/quenmira_paste_bench" "$build/quenmira"
