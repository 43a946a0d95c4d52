#!/usr/bin/env bash
# Times the web page in headless Chromium (bench/page_bench.mjs) with the
# programs of a build folder.
# Usage: bench/page.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
args=(--page="$build/web/quenmira.html" --program="$build/quenmira" --runs="${2:-9}")
if [ -x "$build/wasm/quenmira" ]; then
	args+=(--wasm-program="$build/wasm/quenmira")
fi
exec node "$here/page_bench.mjs" "${args[@]}"
