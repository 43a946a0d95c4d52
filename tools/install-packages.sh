#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where they
# are missing: compilers (g++ and clang), clang-format, fast_float (the
# decimal conversion where the C++ library has none), GoogleTest, Google Benchmark,
# locales (a GBK locale for the terminal tests), tmux (what a person sees
# at a terminal), python3 (GNU readline beside the paste benchmark),
# MinGW-w64 and Wine (the Windows program and its tests), the ARM64 cross
# compiler and qemu-user (the ARM64 program and its tests), clang's fuzzer
# runtime (libclang-rt-dev, the one for the clang that `clang` installs),
# bc (benchmarks), and dpkg-dev, lintian, devscripts, scdoc, groff-base,
# faketime, rpm and rpmlint (packages, their checks and the manual pages),
# clang 19 with lld, wasi-libc and libc++ for wasm32 (the WebAssembly
# program), node and npm (its runner, the web page's build and the browser
# tests, whose npm packages come from web/package-lock.json), and Chromium
# and Firefox ESR, with the Noto CJK fonts (the browser tests).
set -euo pipefail
packages=(cmake g++ clang clang-format libclang-rt-dev libfast-float-dev libgtest-dev libbenchmark-dev locales tmux python3 bc dpkg-dev
	g++-aarch64-linux-gnu qemu-user lintian devscripts scdoc groff-base faketime rpm rpmlint
	g++-mingw-w64-x86-64 wine wine64
	clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32 wasi-libc
	chromium firefox-esr fonts-noto-cjk)
missing=()
for p in "${packages[@]}"; do
	dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
	sudo=()
	[ "$(id -u)" -eq 0 ] || sudo=(sudo)
	"${sudo[@]}" apt-get update
	"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The npm packages exactly as the lock file pins them, again only when the
# lock file changed since.
web=$(dirname "$0")/../web
if [ -f "$web/package-lock.json" ] && ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json"; then
	npm ci --prefix "$web" --no-audit --no-fund
	cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
fi
