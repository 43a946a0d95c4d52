#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where they
# are missing: compilers, GoogleTest, Google Benchmark, luit (GBK on a
# UTF-8 terminal), MinGW-w64 and Wine (the Windows program and its tests),
# clang's fuzzer runtime, bc and dpkg-dev (benchmarks and packages).
set -euo pipefail
packages=(cmake g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libedit-dev bc dpkg-dev
	g++-aarch64-linux-gnu qemu-user lintian devscripts scdoc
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
