#!/usr/bin/env bash
# Writes a UTF-8 source file as one that any C++ compiler turns into GBK
# strings: the text is converted to GBK, and every byte of a two-byte
# character becomes an octal escape, so that the compiler's own execution
# character set plays no part. Three-digit octal escapes end by themselves,
# so a digit after a character stays a digit, and a second byte that
# happens to be a backslash cannot escape what follows. A #line keeps the
# compiler's messages on the original file.
#   gbk_source.sh IN OUT
set -euo pipefail
{
	printf '#line 1 "%s"\n' "$1"
	iconv -f UTF-8 -t GBK "$1" | LC_ALL=C perl -pe \
		's/([\x81-\xfe][\x40-\xfe]|[\x80-\xff])/join "", map { sprintf "\\%03o", ord } split m{}, $1/ge'
} >"$2.tmp"
mv "$2.tmp" "$2"
