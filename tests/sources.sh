#!/usr/bin/env bash
# Fails when a source outside the given list holds a character beyond
# ASCII outside a comment: a Chinese text there would reach the program as
# UTF-8, not GBK. Comments may be in any language.
#   sources.sh TOP CONVERTED...
set -euo pipefail
top=$1
shift
status=0
cd "$top"
for file in src/*.cpp src/*.h src/*/*.cpp src/*/*.h fuzz/*.cpp; do
	converted=no
	for c in "$@"; do
		[ "$c" = "$file" ] && converted=yes
	done
	[ "$converted" = yes ] && continue
	if sed 's|//.*$||' "$file" | LC_ALL=C grep -n '[^ -~	]' >/dev/null; then
		echo "$file: a text beyond ASCII, but the file is not compiled from a GBK copy (cmake/GbkSources.cmake)"
		status=1
	fi
done
exit $status
