#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where they
# are missing: compilers (g++ and clang), GoogleTest, Google Benchmark,
# locales (a GBK locale for the terminal tests), tmux (what a person sees
# at a terminal), python3 (GNU readline beside the paste benchmark),
# MinGW-w64 and Wine (the Windows program and its tests), the ARM64 cross
# compiler and qemu-user (the ARM64 program and its tests), clang's fuzzer
# runtime (libclang-rt-dev, the one for the clang that `clang` installs),
# bc (benchmarks), and dpkg-dev, lintian, devscripts, scdoc, groff-base,
# faketime, rpm and rpmlint (packages, their checks and the manual pages).
set -euo pipefail
packages=(cmake g++ clang libclang-rt-dev libgtest-dev libbenchmark-dev locales tmux python3 bc dpkg-dev
	g++-aarch64-linux-gnu qemu-user lintian devscripts scdoc groff-base faketime rpm rpmlint
	g++-mingw-w64-x86-64 wine wine64)
missing=()
for p in "${packages[@]}"; do
	dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
