#!/usr/bin/env bash
# The README's way to see the GBK text on a UTF-8 terminal: luit on a
# pseudo-terminal turns the calculator's banner into UTF-8.
set -euo pipefail
program=$1
shown=$(printf '0\n' | LANG=C.UTF-8 LC_ALL=C.UTF-8 script -qec "luit -encoding GBK $program" /dev/null)
grep -q '欢迎使用Quenmira，本计算器有功能：' <<<"$shown"
grep -q '请选择功能：' <<<"$shown"
