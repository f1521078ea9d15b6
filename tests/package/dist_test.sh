#!/bin/sh
# What make dist wrote: exactly the release's files, their sums as
# sha256sum -c checks them, the version in each name and inside each
# artifact, and the licence wherever a user receives the programs.
# Usage: dist_test.sh DIST_DIR VERSION
set -eu
dist=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=polyhit_${version}_amd64.deb
zip=polyhit-$version-windows-x86_64.zip
setup=polyhit-$version-windows-x86_64-setup.exe
web=polyhit-$version-web.tar.gz
source=polyhit-$version.tar.gz

printf '%s\n' SHA256SUMS "$deb" "$zip" "$setup" "$web" "$source" | sort > "$work/expected"
(cd "$dist" && ls -A) | sort > "$work/found"
if diff -u "$work/expected" "$work/found"; then pass "dist/ holds the five artifacts and SHA256SUMS"; else fail "dist/'s files"; fi

if (cd "$dist" && sha256sum --strict -c SHA256SUMS > "$work/sums" 2>&1) &&
    [ "$(wc -l < "$dist/SHA256SUMS")" -eq 5 ]; then
    pass "sha256sum -c SHA256SUMS: five files, all good"
else
    cat "$work/sums"; fail "SHA256SUMS"
fi

[ "$(dpkg-deb -f "$dist/$deb" Version)" = "$version" ] && pass "$deb is version $version" ||
    fail "$deb's Version: $(dpkg-deb -f "$dist/$deb" Version)"

unzip -Z1 "$dist/$zip" > "$work/zip" 2>&1 || fail "unzip -Z1 $zip"
for entry in LICENSE.txt README.txt polyhit-edges.exe polyhit-circles.exe polyhit-circles-shown.exe poly8.txt; do
    grep -qx "polyhit-$version-windows-x86_64/$entry" "$work/zip" || fail "$zip lacks $entry"
done
pass "$zip: the programs, polygons, README.txt and LICENSE.txt in polyhit-$version-windows-x86_64/"
[ -s "$dist/$setup" ] && pass "$setup is there" || fail "$setup is empty"

mkdir "$work/web"
tar -xzf "$dist/$web" -C "$work/web"
page=$work/web/polyhit-$version-web
for file in index.html page.js polyhit.css program_worker.js fflate.js fflate-LICENSE.txt LICENSE.txt \
    README.md polyhit-edges.js polyhit-edges.wasm polygons/poly1.txt; do
    [ -s "$page/$file" ] || fail "$web lacks polyhit-$version-web/$file"
done
grep -q "polyhit $version · <a href=\"LICENSE.txt\">MIT licence</a>" "$page/index.html" &&
    pass "$web: the page, ready to serve, names polyhit $version and links its licence" ||
    fail "$web: the page's about line"
if [ "$(tar -tzvf "$dist/$web" | awk '{ print $2 }' | sort -u)" = "0/0" ]; then
    pass "$web: owned by 0/0"
else
    fail "$web: owners $(tar -tzvf "$dist/$web" | awk '{ print $2 }' | sort -u | tr '\n' ' ')"
fi

mkdir "$work/source"
tar -xzf "$dist/$source" -C "$work/source"
tree=$work/source/polyhit-$version
[ ! -e "$tree/.git" ] && grep -q "^project(polyhit VERSION $version " "$tree/CMakeLists.txt" &&
    grep -q "^## \[$version\] - " "$tree/CHANGELOG.md" && grep -q "^MIT License" "$tree/LICENSE" &&
    pass "$source: the tree of $version, its changelog and licence" || fail "$source's tree"
grep -qx '[0-9][0-9]*' "$tree/.source-date-epoch" &&
    pass "$source: .source-date-epoch holds the commit time $(cat "$tree/.source-date-epoch")" ||
    fail "$source: .source-date-epoch holds $(cat "$tree/.source-date-epoch")"

[ $failures -eq 0 ] && echo "make dist: all checks passed"
[ $failures -eq 0 ]
