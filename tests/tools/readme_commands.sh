#!/bin/sh
# The README's commands that need no display (those that run a program or
# tool from build/release), run as written, with build/release standing for
# this build's folder and /tmp for a scratch folder of the test's own
# (/tmp first, so that a build folder under /tmp is left as it is).
# Usage: readme_commands.sh SOURCE_DIR BUILD_DIR
set -eu
root=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
awk '/^```sh/ { inside = 1; next } /^```/ { inside = 0 } inside' "$root/README.md" |
    grep -E '(^| )(\.\./)?build/release/(builds|tools)/' | sed 's/ *#.*$//' > "$scratch/commands"
if [ ! -s "$scratch/commands" ]; then
    echo "the README holds no such command: the test has nothing to run" >&2
    exit 1
fi
while IFS= read -r line; do
    command=$(printf '%s\n' "$line" |
        sed -e "s#/tmp/#$scratch/#g" -e "s#\.\./build/release/#$build/#g" \
            -e "s#build/release/#$build/#g")
    echo "+ $line"
    if ! (cd "$root" && eval "$command"); then
        echo "the README's command failed: $line" >&2
        exit 1
    fi
done < "$scratch/commands"
# What the commands say they make.
for made in demo.gif frames/frame-00600.png; do
    if [ ! -s "$scratch/$made" ]; then
        echo "the README's commands did not make /tmp/$made" >&2
        exit 1
    fi
done
