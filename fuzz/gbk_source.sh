#!/usr/bin/env bash
# Writes a UTF-8 source file as GBK, for clang, which writes string literals
# as their source bytes and has no -fexec-charset=GBK. Refuses a character
# whose second GBK byte is a backslash: in a literal it would escape the
# next character.
#   gbk_source.sh IN OUT
set -euo pipefail
iconv -f UTF-8 -t GBK "$1" >"$2.tmp"
od -An -v -tu1 "$2.tmp" | awk '
	{ for (i = 1; i <= NF; i++) {
		if (lead) { if ($i == 92) { print "second GBK byte is a backslash"; exit 1 } lead = 0 }
		else if ($i >= 129) lead = 1
	} }'
mv "$2.tmp" "$2"
