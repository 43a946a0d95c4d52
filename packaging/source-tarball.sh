#!/usr/bin/env bash
# Writes the source tarball of the commit checked out: the tracked files and
# nothing else, under quenmira-VERSION/, the same bytes from the same commit.
#   packaging/source-tarball.sh OUT.tar.gz
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(quenmira LANGUAGES CXX VERSION \(.*\))$/\1/p' CMakeLists.txt)
# The tree may belong to another user (a check run without root).
git -c safe.directory="$PWD" archive --format=tar --prefix="quenmira-$version/" HEAD | gzip -n -9 >"$1"
