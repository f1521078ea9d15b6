#!/bin/sh
# The Debian package (make deb): its contents and dependencies, then, as
# root, installed with apt-get, an installed program run headless on the
# installed default polygons against the installed simulation tool, the
# hint of a program started where there are no polygons, and the package
# removed again. A machine where polyhit is installed already is left as it
# is: only the contents are checked there.
# Usage: deb_test.sh PACKAGE_BUILD_DIR (as root, or through sudo)
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

set -- "$build"/polyhit_*_amd64.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not exactly one polyhit_VERSION_amd64.deb in $build"; exit 1; }
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
echo "package: $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Contents: exactly these files, links and their folders.
dpkg-deb -c "$deb" | awk '{ print substr($1, 1, 1) " " $6 }' | sort > "$work/listing"
{
    for tool in polyhit-edges polyhit-circles polyhit-circles-shown \
                polyhit-sim-edges polyhit-sim-circles polyhit-sim-circles-shown; do
        echo "- ./usr/bin/$tool"
    done
    for i in 1 2 3 4 5 6 7 8; do echo "- ./usr/share/polyhit/poly$i.txt"; done
    echo "- ./usr/share/man/man6/polyhit.6.gz"
    for program in polyhit-edges polyhit-circles polyhit-circles-shown; do
        echo "l ./usr/share/man/man6/$program.6.gz"
    done
    echo "- ./usr/share/applications/polyhit.desktop"
    echo "- ./usr/share/icons/hicolor/scalable/apps/polyhit.svg"
} | sort > "$work/expected"
grep -v '^d' "$work/listing" > "$work/files"
if diff -u "$work/expected" "$work/files"; then pass "the package holds the programs, tools, polygons, manual and desktop entry"; else fail "the package's files"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libgif7 libpng16-16 libc6 libstdc++6 fonts-dejavu-core; do
    case ", $depends," in
        *", $needed "*|*", $needed,"*) ;;
        *) fail "Depends lacks $needed: $depends" ;;
    esac
done
pass "Depends: $depends"

# The manual page and the desktop entry, as installed.
dpkg-deb -x "$deb" "$work/root"
if gzip -dc "$work/root/usr/share/man/man6/polyhit.6.gz" > "$work/polyhit.6" &&
    grep -q '^\.SH KEYS' "$work/polyhit.6" && grep -q -- '--dir /usr/share/polyhit\|^\.I /usr/share/polyhit' "$work/polyhit.6"; then
    pass "the manual page names the keys and the installed polygons"
else
    fail "the manual page"
fi
if command -v groff > /dev/null; then
    warnings=$(groff -man -ww -z "$work/polyhit.6" 2>&1 || true)
    [ -z "$warnings" ] && pass "the manual page formats without warnings" || fail "groff: $warnings"
fi
grep -qx 'Exec=/usr/bin/polyhit-edges --dir /usr/share/polyhit' "$work/root/usr/share/applications/polyhit.desktop" &&
    pass "the desktop entry starts polyhit-edges on the installed polygons" || fail "the desktop entry's Exec"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/polyhit.desktop" && pass "desktop-file-validate" || fail "desktop-file-validate"
fi

if [ "$(id -u)" != 0 ]; then
    echo "not root: the package is not installed"
    [ $failures -eq 0 ]; exit
fi
if dpkg-query -W -f='${Status}' polyhit 2>/dev/null | grep -q "install ok installed"; then
    echo "polyhit is installed on this machine already: left as it is, not installed again"
    [ $failures -eq 0 ]; exit
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; echo "FAIL: apt-get install"; exit 1; }
pass "apt-get install ./$(basename "$deb")"
remove() { apt-get remove -y polyhit > "$work/remove.log" 2>&1 || cat "$work/remove.log"; }
trap 'remove; rm -rf "$work"' EXIT

mkdir "$work/empty"
cd "$work/empty"
if env -u DISPLAY -u WAYLAND_DISPLAY polyhit-edges --dir /usr/share/polyhit --capture "$work/frames" --frames 60 2> "$work/err"; then
    polyhit-sim-edges --dir /usr/share/polyhit --frames 60 --raw "$work/sim.raw"
    if python3 "$here/compare_frames.py" "$work/frames" "$work/sim.raw" 60; then
        pass "polyhit-edges --dir /usr/share/polyhit --capture DIR --frames 60 gives the simulation's frames"
    else
        fail "the installed program's frames"
    fi
else
    fail "the installed program: $(cat "$work/err")"
fi
status=0
polyhit-circles --capture "$work/none" --frames 1 2> "$work/err" || status=$?
line=$(cat "$work/err")
expected="polyhit-circles: poly1.txt: cannot open: No such file or directory; the installed default polygons are in /usr/share/polyhit: add --dir /usr/share/polyhit"
[ $status -eq 1 ] && [ "$line" = "$expected" ] && pass "started on no polygons, it names the installed ones" ||
    fail "status $status, said: $line"
[ ! -e "$work/none" ] || fail "a refused start made $work/none"
cd /

remove
trap 'rm -rf "$work"' EXIT
if [ -e /usr/bin/polyhit-edges ] || [ -e /usr/share/polyhit ]; then fail "apt-get remove left files"; else pass "apt-get remove -y polyhit"; fi
[ $failures -eq 0 ] && echo "the Debian package: all checks passed"
[ $failures -eq 0 ]
