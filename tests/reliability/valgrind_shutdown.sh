#!/bin/sh
# A clean shutdown: PROGRAM records 100 frames under memcheck, started in a
# folder holding the default polygons, and must end with status 0 and no
# memory error or leak. Exit 77 (skipped) when valgrind is not installed.
# Usage: valgrind_shutdown.sh PROGRAM DATA_DIR WORK_DIR
set -u
program=$1
data=$2
work=$3

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/polygons" || exit 1
cp "$data"/poly[1-8].txt "$work/polygons/" || exit 1
cd "$work/polygons" || exit 1

valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 \
    "$program" --capture "$work/frames" --frames 100
status=$?
if [ "$status" -ne 0 ]; then
    echo "exit status $status (99: valgrind found an error or a leak)"
    exit 1
fi

frames=$(ls "$work/frames" | grep -c '^frame-[0-9]*\.png$')
if [ "$frames" -ne 100 ]; then
    echo "$frames frames recorded, not 100"
    exit 1
fi
rm -rf "$work"
