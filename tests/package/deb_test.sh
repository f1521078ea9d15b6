#!/bin/sh
# The Debian package (make deb): its contents and dependencies, lintian's
# verdict (no error and no warning at its default level), the desktop
# entry and the AppStream metainfo as their validators see them, then, as
# root, installed with apt-get, an installed program run headless on the
# installed default polygons against the installed simulation tool, both
# started where there are no polygons (they run the installed ones and say
# so) or only some (refused), and the package removed again. A machine where polyhit is installed already is left as it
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
        echo "- ./usr/games/$tool"
        echo "l ./usr/share/man/man6/$tool.6.gz"
        echo "l ./usr/share/bash-completion/completions/$tool"
    done
    echo "- ./usr/share/bash-completion/completions/polyhit"
    for i in 1 2 3 4 5 6 7 8; do echo "- ./usr/share/games/polyhit/poly$i.txt"; done
    echo "- ./usr/share/man/man6/polyhit.6.gz"
    echo "- ./usr/share/man/man6/polyhit-sim.6.gz"
    echo "- ./usr/share/doc/polyhit/README.md"
    echo "- ./usr/share/doc/polyhit/copyright"
    echo "- ./usr/share/doc/polyhit/changelog.gz"
    echo "- ./usr/share/applications/polyhit.desktop"
    echo "- ./usr/share/metainfo/io.github.polyhit.polyhit.metainfo.xml"
    echo "- ./usr/share/icons/hicolor/scalable/apps/polyhit.svg"
} | sort > "$work/expected"
grep -v '^d' "$work/listing" > "$work/files"
if diff -u "$work/expected" "$work/files"; then pass "the package holds the programs, tools, polygons, manuals, bash completion, README, copyright, changelog, desktop entry and metainfo"; else fail "the package's files"; fi

# Debian's own checker, at its default level: no error (E:) and no
# warning (W:). It says it would rather not run as root; that line is not
# one of its findings.
if command -v lintian > /dev/null; then
    lintian "$deb" > "$work/lintian" 2>&1 || true
    if grep -q '^[EW]: ' "$work/lintian"; then
        fail "lintian:"; grep '^[EW]: ' "$work/lintian"
    else
        pass "lintian: no error and no warning"
    fi
else
    fail "lintian is not installed (make test-deb installs it)"
fi
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$work/root"
if [ "$(gzip -dc "$work/root/usr/share/doc/polyhit/changelog.gz" | head -1)" = "polyhit ($version) unstable; urgency=medium" ] &&
    grep -q '^License: Expat$' "$work/root/usr/share/doc/polyhit/copyright"; then
    pass "the changelog starts at $version, the copyright names the licence"
else
    fail "the changelog's first line or the copyright's licence"
fi
for tool in polyhit-edges polyhit-sim-circles; do
    [ "$("$work/root/usr/games/$tool" --version)" = "$tool $version" ] && pass "$tool --version" ||
        fail "$tool --version: $("$work/root/usr/games/$tool" --version 2>&1)"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libgif7 libpng16-16 libc6 libstdc++6 fonts-dejavu-core; do
    case ", $depends," in
        *", $needed "*|*", $needed,"*) ;;
        *) fail "Depends lacks $needed: $depends" ;;
    esac
done
pass "Depends: $depends"

# The manual page and the desktop entry, as installed.
if gzip -dc "$work/root/usr/share/man/man6/polyhit.6.gz" > "$work/polyhit.6" &&
    grep -q '^\.SH KEYS' "$work/polyhit.6" && grep -q -- '--dir /usr/share/games/polyhit\|^\.I /usr/share/games/polyhit' "$work/polyhit.6"; then
    pass "the manual page names the keys and the installed polygons"
else
    fail "the manual page"
fi
if command -v groff > /dev/null; then
    warnings=$(groff -man -ww -z "$work/polyhit.6" 2>&1 || true)
    [ -z "$warnings" ] && pass "the manual pages format without warnings" || fail "groff: $warnings"
fi
# The entry starts polyhit-edges, and has an action for each program.
entry=$work/root/usr/share/applications/polyhit.desktop
for program in polyhit-edges polyhit-edges polyhit-circles polyhit-circles-shown; do
    echo "Exec=/usr/games/$program --dir /usr/share/games/polyhit"
done > "$work/exec.expected"
grep '^Exec=' "$entry" > "$work/exec.found" || true
if diff -u "$work/exec.expected" "$work/exec.found" &&
    grep -qx 'Actions=edges;circles;circles-shown;' "$entry"; then
    pass "the desktop entry starts polyhit-edges, with an action for each program, on the installed polygons"
else
    fail "the desktop entry's Exec lines and actions"
fi
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" && pass "desktop-file-validate" || fail "desktop-file-validate"
else
    fail "desktop-file-validate is not installed (make test-deb installs it)"
fi
metainfo=$work/root/usr/share/metainfo/io.github.polyhit.polyhit.metainfo.xml
if command -v appstreamcli > /dev/null; then
    if appstreamcli validate --strict --no-net "$metainfo" > "$work/appstream" 2>&1; then
        pass "appstreamcli validate: the metainfo passes"
    else
        cat "$work/appstream"; fail "appstreamcli validate"
    fi
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" &&
        grep -qx '  <launchable type="desktop-id">polyhit.desktop</launchable>' "$metainfo" &&
        pass "the metainfo names release $version and launches polyhit.desktop" ||
        fail "the metainfo's release or launchable"
else
    fail "appstreamcli is not installed (make test-deb installs it)"
fi

# The bash completion, as installed, offers the programs' options.
if command -v bash > /dev/null; then
    offered=$(bash -c '. "$1"; COMP_WORDS=(polyhit-edges --wi); COMP_CWORD=1; _polyhit_programs; echo "${COMPREPLY[*]}"' \
        completion "$work/root/usr/share/bash-completion/completions/polyhit-edges")
    [ "$offered" = "--windowed" ] && pass "the bash completion completes --wi to --windowed" ||
        fail "the bash completion offered '$offered' for --wi"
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
if env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/polyhit-edges --dir /usr/share/games/polyhit --capture "$work/frames" --frames 60 2> "$work/err"; then
    /usr/games/polyhit-sim-edges --dir /usr/share/games/polyhit --frames 60 --raw "$work/sim.raw"
    if python3 "$here/compare_frames.py" "$work/frames" "$work/sim.raw" 60; then
        pass "polyhit-edges --dir /usr/share/games/polyhit --capture DIR --frames 60 gives the simulation's frames"
    else
        fail "the installed program's frames"
    fi
else
    fail "the installed program: $(cat "$work/err")"
fi
# Started with no --dir where there are no polygon files, a program and
# its simulation tool run the installed ones and say so in one line.
note="no polygon files here: running the installed default polygons in /usr/share/games/polyhit"
status=0
/usr/games/polyhit-circles --capture "$work/defaults" --frames 60 2> "$work/err" || status=$?
line=$(cat "$work/err")
[ $status -eq 0 ] && [ "$line" = "polyhit-circles: $note" ] &&
    pass "started on no polygons, polyhit-circles runs the installed ones and says so" ||
    fail "started on no polygons: status $status, said: $line"
status=0
/usr/games/polyhit-sim-circles --frames 60 --raw "$work/defaults.raw" 2> "$work/err" || status=$?
line=$(cat "$work/err")
[ $status -eq 0 ] && [ "$line" = "polyhit-sim-circles: $note" ] &&
    pass "started on no polygons, polyhit-sim-circles runs the installed ones and says so" ||
    fail "the tool started on no polygons: status $status, said: $line"
if [ -d "$work/defaults" ] && python3 "$here/compare_frames.py" "$work/defaults" "$work/defaults.raw" 60; then
    pass "the program's and the tool's frames of the installed polygons agree"
else
    fail "the frames run on the installed polygons"
fi
# A folder holding some of the files is refused as it is.
cp /usr/share/games/polyhit/poly3.txt .
status=0
/usr/games/polyhit-circles --capture "$work/none" --frames 1 2> "$work/err" || status=$?
line=$(cat "$work/err")
expected="polyhit-circles: poly1.txt: cannot open: No such file or directory"
[ $status -eq 1 ] && [ "$line" = "$expected" ] && pass "started on some of the polygon files, it refuses them" ||
    fail "started on poly3.txt alone: status $status, said: $line"
[ ! -e "$work/none" ] || fail "a refused start made $work/none"
cd /

remove
trap 'rm -rf "$work"' EXIT
if [ -e /usr/games/polyhit-edges ] || [ -e /usr/share/games/polyhit ]; then fail "apt-get remove left files"; else pass "apt-get remove -y polyhit"; fi
[ $failures -eq 0 ] && echo "the Debian package: all checks passed"
[ $failures -eq 0 ]
