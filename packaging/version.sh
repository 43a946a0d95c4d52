#!/usr/bin/env bash
# Prints the project's version as CMake wrote it for CPack in a configured
# build folder; fails where there is none, since an empty version would let
# every check of it pass.
#   packaging/version.sh BUILD
set -euo pipefail
build=$1
if [ ! -f "$build/CPackConfig.cmake" ]; then
	echo "$build/CPackConfig.cmake is missing: configure the build first" >&2
	exit 1
fi
script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf 'include("%s")\nexecute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${CPACK_PACKAGE_VERSION}")\n' \
	"$build/CPackConfig.cmake" >"$script"
version=$(cmake -P "$script")
if [ -z "$version" ]; then
	echo "$build/CPackConfig.cmake sets no CPACK_PACKAGE_VERSION" >&2
	exit 1
fi
echo "$version"
