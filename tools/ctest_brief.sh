#!/bin/sh
# Runs ctest on one test preset and keeps its lines short enough for an
# 80-column terminal: a progress line at every tenth of the tests, each test
# that does not pass with its output, and ctest's summary. The whole log,
# every passed test included, is written to build/PRESET/ctest.log.
#   tools/ctest_brief.sh PRESET [JOBS]
# Exits with ctest's status.
preset=$1
jobs=${2:-$(nproc)}
if [ -z "$preset" ]; then
    echo "usage: tools/ctest_brief.sh PRESET [JOBS]" >&2
    exit 2
fi
log=build/$preset/ctest.log
status_file=build/$preset/ctest.status
mkdir -p "build/$preset" || exit 1
rm -f "$status_file"
echo "ctest --preset $preset (the whole log: $log)"
{
    ctest --preset "$preset" -j "$jobs" --output-log "$log" 2>&1
    echo $? > "$status_file"
} | awk '
    # A test starting: nothing to show.
    /^ +Start +[0-9]+: / { next }
    # A test ending: "k/n Test #i: name ....   Passed    0.01 sec".
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
        split($1, count, "/")
        if ($0 ~ / +Passed +[0-9.]+ sec$/) {
            tenth = int(10 * count[1] / count[2])
            if (tenth > shown) {
                shown = tenth
                printf "  %d of %d tests run\n", count[1], count[2]
            }
            next
        }
        # The name, then what happened, without the padding of dots.
        name = $4
        result = substr($0, index($0, name) + length(name))
        sub(/^ +\.*/, "", result)
        gsub(/ +/, " ", result)
        printf "%s: %s\n", name, result
        next
    }
    { print }
'
status=$(cat "$status_file" 2>/dev/null || echo 1)
rm -f "$status_file"
exit "$status"
