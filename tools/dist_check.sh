#!/bin/sh
# The source tarball as a user gets it: unpacked in a folder of its own
# outside the repository, with no .git, then make test there (the plain and
# the sanitizer build, every test). Slow: as long as make test.
# Usage: dist_check.sh dist/polyhit-VERSION.tar.gz [JOBS]
set -eu
tarball=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
jobs=${2:-$(nproc)}
[ -f "$tarball" ] || { echo "dist_check: $1 is missing: make dist makes it"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work"
tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
[ ! -e "$tree/.git" ] || { echo "dist_check: the tarball holds a .git"; exit 1; }
echo "dist_check: make test in $tree"
# GIT_DIR and GIT_CEILING_DIRECTORIES keep git from finding any repository
# around the folder, as on a machine with only the tarball.
if (cd "$tree" && GIT_CEILING_DIRECTORIES=$work GIT_DIR=$work/no-git make test JOBS="$jobs"); then
    echo "dist_check: the source tarball builds and passes make test without git"
else
    echo "dist_check: FAILED: make test in the unpacked source tarball"
    exit 1
fi
