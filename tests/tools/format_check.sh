#!/bin/sh
# Every C++ source of the project follows .clang-format, as clang-format 14
# (the version the sources are formatted with) lays it out. Another version
# may lay out the same code differently, so without 14 the test is skipped.
root=$1
format=$(command -v clang-format-14 || command -v clang-format) || exit 77
if ! "$format" --version | grep -q "version 14\."; then
    echo "clang-format 14 is not installed (found: $("$format" --version))"
    exit 77
fi
cd "$root" || exit 1
find app bench builds display fuzz geometry platform scene tests tools \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 "$format" --dry-run --Werror
