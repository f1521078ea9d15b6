#!/usr/bin/env python3
"""Runs polyhit's benchmarks and prints each figure beside its target.

    tools/bench_report.py BUILD_DIR

Every target is a ratio of two figures measured in the same run, so the
report means the same on a fast machine and a slow one. Exits 1 when a
target is missed.
"""
import json
import math
import subprocess
import sys


def run(binary, extra=()):
    out = subprocess.run([binary, "--benchmark_format=json", *extra], check=True,
                         capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def time_of(results, name):
    entry = results[name]
    return entry["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[entry["time_unit"]]


def find(results, prefix):
    for name in results:
        if name.startswith(prefix) and "_BigO" not in name and "_RMS" not in name:
            return name
    raise KeyError(prefix)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    lines = []
    missed = 0

    def report(figure, value, target, ok):
        nonlocal missed
        missed += 0 if ok else 1
        lines.append(f"{figure:<46} {value:<22} {target:<26} {'ok' if ok else 'MISSED'}")

    for program in ("edges", "circles", "circles_shown"):
        results = run(f"{build}/bench/frame_bench_{program}")
        frame_name = find(results, "polyhit-")
        name = frame_name.split("/")[0]
        # Clears and frames timed in turn, medians of each.
        turns = results[find(results, name + "/frame_against_clear")]
        frame = turns["frame_ns"]
        ratio = turns["frame_per_clear"]
        report(f"{name}: frame / clearing a page", f"{ratio:.2f} ({frame/1e3:.1f} us)",
               "at most 2", ratio <= 2)
        allocs = results[find(results, name + "/frame")]["allocs_per_frame"]
        report(f"{name}: allocations per frame", f"{allocs:g}", "0", allocs == 0)
        # Frames with every overlay and without, timed in turn.
        turns = results[find(results, name + "/overlays_against_frame")]
        ratio = turns["overlays_per_frame"]
        report(f"{name}: all overlays / plain frame",
               f"{ratio:.2f} ({turns['overlays_ns']/1e3:.1f} us)", "at most 2", ratio <= 2)
        allocs = turns["allocs_per_frame"]
        report(f"{name}: allocations per overlaid frame", f"{allocs:g}", "0", allocs == 0)
        # Frames without and with the event log (to a file), in turn.
        logged = results[find(results, name + "/frame_with_event_log")]
        ratio = logged["logged_per_plain"]
        report(f"{name}: frame with / without event log", f"{ratio:.3f}", "at most 1.10",
               ratio <= 1.10)
        # The mean takes in the frames with collisions, each explained.
        ratio = logged["logged_per_plain_mean"]
        report(f"{name}: the same, mean", f"{ratio:.3f}", "at most 1.10", ratio <= 1.10)
        allocs = logged["allocs_per_event"]
        report(f"{name}: event log's allocations per event", f"{allocs:g}", "0", allocs == 0)
        allocs = logged["allocs_per_logged_frame"]
        report(f"{name}: allocations per logged frame", f"{allocs:g}", "0", allocs == 0)

    results = run(f"{build}/bench/collision_bench")
    search = {int(n.split("/")[2]): time_of(results, n) for n in results
              if n.startswith("collision/search/") and n.split("/")[2].isdigit()}
    plain = {int(n.split("/")[2]): time_of(results, n) for n in results
             if n.startswith("collision/every_pair/")}
    speedup = plain[1024] / search[1024]
    report("collision: every pair / search at N = 1024", f"{speedup:.0f} x", "at least 50 x",
           speedup >= 50)
    sizes = sorted(search)
    for small, large in zip(sizes, sizes[1:]):
        grown = search[large] / search[small]
        nlogn = (large * math.log(large)) / (small * math.log(small))
        # "About N log N": within a quarter of it, since timings wobble.
        report(f"collision: search N {small} -> {large}", f"{grown:.2f} x",
               f"about N log N ({nlogn:.2f} x)", grown <= nlogn * 1.25)

    results = run(f"{build}/bench/draw_bench")
    pairs = [
        ("draw: polygon far off / on the screen", "draw/polygon_far_off",
         "draw/polygon_on_screen"),
        ("draw: circle r 1e8 centred / r 300", "draw/circle_radius_1e8_centred",
         "draw/circle_radius_300"),
    ]
    for figure, far, near in pairs:
        ratio = time_of(results, far) / time_of(results, near)
        report(figure, f"{ratio:.2f}", "at most 1", ratio <= 1)
    # Not a target: a polygon cut by the borders costs, for each pixel it
    # shows, about what one on the screen does.
    def per_pixel(name):
        return time_of(results, name) / results[name]["pixels"]
    cut = per_pixel("draw/polygon_across_the_border") / per_pixel("draw/polygon_on_screen")
    lines.append(f"{'draw: per pixel, across the border / on it':<46} {cut:.2f}"
                 f"{'':<18} {'(for comparison)':<26}")
    # Not a target: an arc of a huge circle across the whole screen costs
    # per shown column what any circle does.
    arc = time_of(results, "draw/circle_radius_1e8_arc")
    lines.append(f"{'draw: circle r 1e8 arc, per shown column':<46} {arc / 640:.2f} ns"
                 f"{'':<15} {'(for comparison)':<26}")

    # Eight large polygons: the crossing test against the circle test on
    # the same scene, the circle program's frame, start-up and memory.
    def scale(program, kind, vertices):
        out = subprocess.run([f"{build}/bench/scale_bench_{program}", kind, str(vertices), "300",
                              "20"], check=True, capture_output=True, text=True).stdout
        return json.loads(out)

    # The two programs run one after the other, a few times over: a frame
    # of the small scenes lasts some tens of microseconds, and the machine's
    # speed can change between two runs by more than the ratio's margin, so
    # the pair whose ratio is the median of the repetitions is reported.
    def scale_pair(kind, vertices, repeats):
        pairs = []
        for _ in range(repeats):
            edges = scale("edges", kind, vertices)
            circles = scale("circles", kind, vertices)
            pairs.append((edges["median_frame_ms"] / circles["median_frame_ms"], edges, circles))
        pairs.sort(key=lambda pair: pair[0])
        # Start-up wobbles with what the machine's memory is doing (page
        # faults of first writes): its median over the repetitions.
        startups = sorted(pair[2]["startup_s"] for pair in pairs)
        ratio, edges, circles = pairs[len(pairs) // 2]
        return ratio, edges, dict(circles, startup_s=startups[len(startups) // 2])

    for vertices in (1000, 100000):
        for kind in ("ring", "star", "random", "mixed"):
            repeats = 5 if vertices == 1000 else 3
            ratio, edges, circles = scale_pair(kind, vertices, repeats)
            cut = "" if edges["frames"] == 300 else f", {edges['frames']} frames"
            report(f"scale {kind} x{vertices}: edges / circles frame",
                   f"{ratio:.2f} ({edges['median_frame_ms']:.2f} ms{cut})",
                   f"at most 2 (median of {repeats})", ratio <= 2)
            if vertices == 100000:
                report(f"scale {kind} x{vertices}: circles frame",
                       f"{circles['median_frame_ms']:.2f} ms", "at most 8 ms",
                       circles["median_frame_ms"] <= 8)
                report(f"scale {kind} x{vertices}: start-up",
                       f"{circles['startup_s']:.3f} s", f"at most 0.3 s (median of {repeats})",
                       circles["startup_s"] <= 0.3)
                shown = scale("circles_shown", kind, vertices)
                peak = max(edges["peak_rss_mb"], circles["peak_rss_mb"], shown["peak_rss_mb"])
                report(f"scale {kind} x{vertices}: peak memory, 3 programs", f"{peak:.1f} MB",
                       "at most 128 MB", peak <= 128)
                growth = max(circles["rss_growth_mb"], shown["rss_growth_mb"],
                             edges["rss_growth_mb"] if edges["frames"] > 10 else 0)
                report(f"scale {kind} x{vertices}: memory growth, frames 10 on",
                       f"{growth:.2f} MB", "flat (under 1 MB)", growth < 1)

    # The explained event log on eight polygons of 100000 vertices that
    # touch and cross: frames without it and with it by turns. What one
    # collision's explanation adds, against the plain frame: bounded by
    # the search's walks over the two outlines, never every pair of edges.
    for program in ("edges", "circles"):
        out = subprocess.run([f"{build}/bench/scale_bench_{program}", "mixed", "100000", "300",
                              "20", "log"], check=True, capture_output=True, text=True).stdout
        scene = json.loads(out)
        plain = scene["median_frame_ms"]
        logged = scene["median_logged_frame_ms"]
        per_frame = scene["collisions_logged"] / max(1, scene["logged_frames"])
        each = (logged - plain) / per_frame / plain if per_frame > 0 else math.inf
        report(f"scale mixed x100000 {program}: explained collision / frame",
               f"{each:.2f} ({per_frame:.1f} a frame)", "at most 1", each <= 1)

    print(f"{'figure':<46} {'measured':<22} {'target':<26} result")
    print("\n".join(lines))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
