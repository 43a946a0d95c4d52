#!/usr/bin/env bash
# Times the web page in headless Chromium, and a long paste into it in
# Firefox ESR too where there is one (bench/page_bench.mjs), with the
# programs of a build folder.
# Usage: bench/page.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
if [ ! -f "$build/web/quenmira.html" ] || [ ! -d "$here/../web/node_modules/puppeteer-core" ]; then
	echo "No web page in $build or no web/node_modules: the page is not timed"
	exit 0
fi
if [ -z "${QUENMIRA_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
	echo "No chromium (nor QUENMIRA_CHROMIUM): the page is not timed"
	exit 0
fi
args=(--page="$build/web/quenmira.html" --program="$build/quenmira" --runs="${2:-9}")
if [ -x "$build/wasm/quenmira" ]; then
	args+=(--wasm-program="$build/wasm/quenmira")
fi
firefox=${QUENMIRA_FIREFOX:-$(command -v firefox-esr || command -v firefox || true)}
if [ -n "$firefox" ]; then
	args+=(--firefox="$firefox")
else
	echo "No firefox (nor QUENMIRA_FIREFOX): a long paste is timed in Chromium alone"
fi
exec node "$here/page_bench.mjs" "${args[@]}"
