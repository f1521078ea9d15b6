#!/bin/sh
# Lays out every C++ source of the project as .clang-format says ("fix"), or
# fails on any source that does not follow it ("check"), with clang-format
# 14: the version the sources are formatted with. Another version may lay
# out the same code differently, so without 14 nothing is done (exit 77,
# which the test reads as skipped).
# Usage: format_sources.sh check|fix ROOT
mode=$1
root=$2
case $mode in
    check) options="--dry-run --Werror" ;;
    fix) options="-i" ;;
    *) echo "usage: $0 check|fix ROOT" >&2; exit 2 ;;
esac
format=$(command -v clang-format-14 || command -v clang-format) || exit 77
if ! "$format" --version | grep -q "version 14\."; then
    echo "clang-format 14 is not installed (found: $("$format" --version))"
    exit 77
fi
cd "$root" || exit 1
# shellcheck disable=SC2086
find accel app bench builds display fuzz geometry image platform scene tests tools \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 "$format" $options
