#!/bin/bash
# The bash completion made from the option table: what it offers for a table of command lines,
# and, for each program and tool, exactly the options its own --help names.
# Usage: completion_test.sh COMPLETION PROGRAM TOOL
set -u
completion=$1
program=$2
tool=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=/dev/null
. "$completion"
failures=0

# What the completion offers for the words, the last being completed, as bash splits a line
# (an equals sign is a word of its own).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | awk '{ print $3 }')
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local wanted=$1
    shift
    local got
    got=$(cd "$scratch" && offered "$@")
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: $*| offered '$got', not '$wanted'"
        failures=$((failures + 1))
    fi
}

mkdir "$scratch/polygons"
touch "$scratch/out.gif"
programs="--capture --dir --events --fps --frames --help --scale --show --until --version --windowed"
tools="--dir --events --explain --frames --help --png --raw --until --version"
for name in polyhit-edges polyhit-circles polyhit-circles-shown; do
    expect "$programs" "$name" --
done
for name in polyhit-sim-edges polyhit-sim-circles polyhit-sim-circles-shown; do
    expect "$tools" "$name" --
done
expect "--scale --show" polyhit-edges --s
expect "" polyhit-edges --p
expect "--png" polyhit-sim-edges --p
expect "integer sharp" polyhit-edges --scale ""
expect "integer" polyhit-edges --scale = i
expect "hud,circles hud,collisions" polyhit-circles --show hud,c
expect "circles collisions hud ids why" polyhit-circles --show = ""
expect "collision" polyhit-sim-edges --until ""
expect "polygons" polyhit-edges --windowed --dir ""
expect "polygons" polyhit-sim-edges --png p
expect "out.gif polygons" polyhit-edges --capture ""
expect "" polyhit-edges --fps ""
expect "" polyhit-sim-edges --frames = ""
expect "" polyhit-edges --windowed = ""
expect "--frames" polyhit-edges --fps 10 --fr

# Each command's options as its --help's synopsis names them, against the completion's.
for binary in "$program" "$tool"; do
    name=$(basename "$binary")
    named=$("$binary" --help | awk 'NR == 1 || /^       [^ ]/' | grep -o -- '--[a-z]*' | sort |
        tr '\n' ' ' | sed 's/ $//')
    got=$(offered "$name" --)
    if [ "$named" != "$got" ]; then
        echo "FAIL: $name --help names '$named', the completion offers '$got'"
        failures=$((failures + 1))
    fi
done

[ $failures -eq 0 ] && echo "the bash completion: all cases passed"
[ $failures -eq 0 ]
