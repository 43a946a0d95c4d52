#!/usr/bin/env bash
# Writes the source tarball of the commit checked out: the tracked files and
# nothing else, under quenmira-VERSION/, the same bytes from the same commit.
#   packaging/source-tarball.sh OUT.tar.gz VERSION   (the project's version, from CMake)
set -euo pipefail
out=$(realpath -m "$1")
version=$2
cd "$(dirname "$0")/.."
# The tree may belong to another user (a check run without root).
git -c safe.directory="$PWD" archive --format=tar --prefix="quenmira-$version/" HEAD | gzip -n -9 >"$out"
