#!/bin/sh
# Two make dist runs of this commit, in two fresh clones at folders of
# different names and depths, compared byte for byte: says which files
# differ (and diffoscope's account when it is installed). Slow: two full
# release builds. Uncommitted changes are not in the clones.
# Usage: dist_repro_check.sh [JOBS]
set -eu
jobs=${1:-$(nproc)}
repo=$(git rev-parse --show-toplevel)
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "dist_repro_check: uncommitted changes are left out; checking $commit"
for clone in one "second/clone"; do
    git clone --quiet --no-local "$repo" "$work/$clone"
    git -C "$work/$clone" checkout --quiet "$commit"
    echo "dist_repro_check: make dist in $work/$clone"
    if ! (cd "$work/$clone" && make dist JOBS="$jobs" > "$work/$(echo "$clone" | tr / -).log" 2>&1); then
        tail -30 "$work/$(echo "$clone" | tr / -).log"
        echo "dist_repro_check: FAILED: make dist in $work/$clone"
        exit 1
    fi
done
differ=0
for file in $(cd "$work/one/dist" && ls); do
    if cmp -s "$work/one/dist/$file" "$work/second/clone/dist/$file"; then
        echo "same: $file"
    else
        echo "DIFFERS: $file"
        differ=$((differ + 1))
        if command -v diffoscope > /dev/null; then
            diffoscope "$work/one/dist/$file" "$work/second/clone/dist/$file" | head -40 || true
        fi
    fi
done
if [ $differ -ne 0 ]; then
    echo "dist_repro_check: $differ of the release's files differ between two builds of $commit"
    exit 1
fi
echo "dist_repro_check: both builds of $commit gave the same bytes"
