#!/usr/bin/env bash
# Runs a program in a real window under Xvfb for a while and reports what
# it costs: CPU time over wall time, peak resident memory, and how evenly
# its frames are shown (from the flip log).
#   tools/measure_window.sh [PROGRAM_BINARY] [SECONDS] [SCREEN] [PROGRAM_OPTIONS...]
# SCREEN is the virtual screen's size, such as 1366x768 (1280x1024 when
# not given); the options replace --windowed, so that "" measures the
# whole screen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/release/builds/polyhit-edges}"
# The program is named from where the script is started; it runs in data/.
case "$program" in
  */*) program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" ;;
esac
seconds="${2:-10}"
screen="${3:-1280x1024}"
options=(--windowed)
if [ $# -gt 3 ]; then
  shift 3
  options=()
  for option in "$@"; do [ -n "$option" ] && options+=("$option"); done
fi
frames=$((seconds * 60))
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cd "$root/data"
env DISPLAY="$display" ${MEASURE_ENV:-} POLYHIT_FLIP_LOG="$work/flips.txt" \
  /usr/bin/time -v -o "$work/time.txt" "$program" ${options[@]+"${options[@]}"} --frames "$frames"

python3 - "$work/time.txt" "$work/flips.txt" <<'PY'
import sys, statistics
times = {}
for line in open(sys.argv[1]):
    if ': ' in line:
        key, value = line.strip().split(': ', 1)
        times[key.strip()] = value.strip()
user = float(times['User time (seconds)'])
system = float(times['System time (seconds)'])
wall_text = times['Elapsed (wall clock) time (h:mm:ss or m:ss)']
parts = [float(p) for p in wall_text.split(':')]
wall = sum(p * 60 ** i for i, p in enumerate(reversed(parts)))
rss_mb = int(times['Maximum resident set size (kbytes)']) / 1024
flips = [int(l) for l in open(sys.argv[2]) if l.strip()]
gaps = [(b - a) / 1e6 for a, b in zip(flips, flips[1:])][10:]  # past start-up
gaps.sort()
median = statistics.median(gaps)
p99 = gaps[int(len(gaps) * 0.99) - 1]
print(f"frames shown     {len(flips)}")
print(f"cpu / wall       {100 * (user + system) / wall:.2f} %   (target at most 5 %)")
print(f"peak resident    {rss_mb:.1f} MB   (target at most 50 MB)")
print(f"flip interval    median {median:.3f} ms   (target {1000/60:.3f} +- 0.2 ms)")
print(f"                 99th percentile {p99:.3f} ms   (target within 2 ms of the median)")
PY
