#!/bin/sh
# The licence and the version where a user meets them: LICENSE, the README
# and the changelog in the tree, --version of every program and tool, the
# manual pages as built. The version is the project's, from CMake.
# Usage: release_test.sh SOURCE_DIR VERSION MANUAL_DIR PROGRAM...
set -eu
root=$1
version=$2
manuals=$3
shift 3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

head -1 "$root/LICENSE" | grep -qx 'MIT License' &&
    grep -qx 'Copyright (c) [0-9-]* the polyhit authors' "$root/LICENSE" ||
    fail "LICENSE is not the MIT licence of the polyhit authors"
grep -q 'MIT licence' "$root/README.md" || fail "the README does not name the MIT licence"
# The newest release in the changelog is this version.
newest=$(sed -n 's/^## \[\([^]]*\)\] - [0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}$/\1/p' "$root/CHANGELOG.md" | head -1)
[ "$newest" = "$version" ] || fail "CHANGELOG.md's newest release is '$newest', not $version"

for program in "$@"; do
    name=$(basename "$program")
    said=$("$program" --version 2>&1) || fail "$name --version failed: $said"
    [ "$said" = "$name $version" ] || fail "$name --version said '$said', not '$name $version'"
done

for page in polyhit polyhit-sim; do
    grep -q "^\.TH [A-Z-]* 6 [0-9-]* \"polyhit $version\" " "$manuals/$page.6" ||
        fail "$page.6 does not name polyhit $version: $(head -1 "$manuals/$page.6")"
    grep -q "MIT licence" "$manuals/$page.6" || fail "$page.6 does not name the licence"
done

[ $failures -eq 0 ] && echo "the licence and version $version: in LICENSE, the README, the changelog, $# programs and tools, and the manual pages"
[ $failures -eq 0 ]
