#!/usr/bin/env python3
"""Runs the Windows build under Wine and checks what a Windows user gets.

Usage: wine_test.py WINDOWS_BUILD LINUX_BUILD

Everything runs on an Xvfb display and a Wine prefix of the test's own,
under WINDOWS_BUILD (never the user's ~/.wine). The prefix has a 640 x 480
virtual desktop (the 8-bit display mode needs one, and with it `wine
PROGRAM.exe` returns the program's own exit status) and Wine's gdi
renderer (Xvfb has no GPU: emulated OpenGL costs a whole core). The
window runs on a 1024 x 768 desktop of explorer's own (`wine explorer
/desktop=NAME,1024x768 PROGRAM.exe`), which the full screen makes 640 x 480
while it lasts.

- screen: each program on the default polygons shows green polygons, red
  circles in polyhit-circles-shown only, and the red counter; Escape,
  held as a person holds it, ends it within a second with status 0;
- pacing: the flip log's median interval is within 0.5 ms of 1/60 s over
  five seconds, at most 15 % of a core, and at most 2.5 points above
  bare_flip.exe (below);
- frames: the Windows simulation tools give the same bytes, frame for
  frame, as the Linux ones, on the default and the awkward polygons;
- pause and step: Space stops the scene (the title says paused), Right
  moves it one frame, Space lets it go again, Escape still ends it;
- next collision: at --fps 5, where the first collision's 76 frames take
  15 s paced, N (and --until collision from the start) pauses within a
  few seconds at the frame of the first collision, as the events show;
- message box: a missing polygon file shows its line in a message box
  titled with the program's name; Return closes it, the status is 1, and
  nothing is created in the folder.
- command line: --version and --help on standard output, status 0;
  refusals in a message box and on standard error, status 2, each the
  answer every other entry gives, and the simulation tool's; --dir on a
  folder missing a file names it; --dir, --frames and --events give the
  Linux simulation tool's events on the same polygons;
- resources: each program holds the page's icon and a version resource.
- window: on a larger desktop of its own, --windowed shows the page at the
  place and size the settings file keeps, scaled to the largest 4:3 fit
  inside its dim frame, with the counter; Alt+Enter takes it to the full
  screen and back to the same place, the scene going on; dragged by its
  title bar, it moves and the scene goes on; Escape ends it and the new
  place is written back; at most 10 % of a core. A kept place off
  every monitor opens in the middle of the main one, at its size; a
  settings file of garbage, of the lines of earlier versions with no
  [window] section, or of numbers out of reason, in the middle of the
  main one at the first start's size. A kept place mostly off the
  desktop opens in the middle too, at start and, started in the full
  screen, after Alt+Enter, as one far off it does.
- the full screen refused: on an Xvfb of its own showing the bare X
  screen and a second prefix with no virtual desktop, where the 640 x 480
  x 8 mode cannot be had, the message box that says so is painted on the
  bare screen with no black window left over it, one Return closes it and
  the status is 1; in the window, Alt+Enter and F11 each put the note in
  the title for a few seconds, the window and the scene going on.
- away and back: the full screen with another program in front, then
  brought back, shows the scene again, going on.

Figures (CPU, peak memory of the program and of Wine's own processes) are
printed for the performance notes, with the CPU of bare_flip.exe: the
programs' own display and 60 Hz flips with nothing drawn, what Wine and
the machine take for showing frames at all.
"""
import hashlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PROGRAMS = ["polyhit-edges", "polyhit-circles", "polyhit-circles-shown"]
PAGE = 640 * 480
FRAME_NS = 1e9 / 60

GREEN_EDGE = (0, 224, 0)
RED_CIRCLE = (244, 0, 0)
RED_COUNTER = (252, 0, 0)

RENDERER_SETTINGS = r"""
[HKEY_CURRENT_USER\Software\Wine\Direct3D]
"renderer"="gdi"
"""

WINE_SETTINGS = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="640x480"
""" + RENDERER_SETTINGS

# A prefix with no virtual desktop: the windows are the X server's own, on
# Xvfb's 1024 x 768 x 24 screen, which has no 640 x 480 x 8 mode.
BARE_SETTINGS = "REGEDIT4\n" + RENDERER_SETTINGS

failures = []


def check(condition, name, detail=""):
    print(("ok   " if condition else "FAIL ") + name + (f": {detail}" if detail else ""), flush=True)
    if not condition:
        failures.append(name)
    return condition


def wait_for(predicate, seconds, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class Xvfb:
    """An X server of the test's own, on the first free display number.
    With retro, its bare screen is the X server's old grey weave, a quarter
    of its pixels white, which tells it from a black window."""

    def __init__(self, retro=False):
        self.options = ["-retro"] if retro else []

    def __enter__(self):
        for number in range(90, 200):
            if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
                break
        self.display = f":{number}"
        self.process = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"] + self.options,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: Path(f"/tmp/.X11-unix/X{number}").exists(), 10):
            raise RuntimeError("Xvfb did not start")
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


class Wine:
    """A Wine prefix under the build folder, made on first use."""

    def __init__(self, build, display, name="wine-prefix", settings=WINE_SETTINGS):
        self.prefix = build / name
        self.settings = settings
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINEDEBUG="-all", DISPLAY=display,
                        WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WAYLAND_DISPLAY", None)

    def prepare(self):
        marker = self.prefix / "polyhit-settings.reg"
        if not marker.exists():
            shutil.rmtree(self.prefix, ignore_errors=True)
            subprocess.run(["wineboot", "-i"], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            self.server_wait()
            settings = self.prefix / "settings.reg"
            settings.write_text(self.settings)
            subprocess.run(["wine", "regedit", str(settings)], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            self.server_wait()
            settings.rename(marker)

    def server_wait(self):
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)

    def start(self, exe, args, cwd, extra_env=None, stderr=subprocess.DEVNULL):
        env = dict(self.env, **(extra_env or {}))
        return subprocess.Popen(["wine", str(exe)] + args, cwd=cwd, env=env,
                                stdout=subprocess.DEVNULL, stderr=stderr)

    def run(self, exe, args, cwd):
        return subprocess.run(["wine", str(exe)] + args, cwd=cwd, env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)


def xdotool(env, *args):
    result = subprocess.run(["xdotool"] + list(args), env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout.split()


def press(env, key, hold=0.15):
    """Down, about 0.15 s, up: as a person presses it. A tap of a few
    milliseconds can fall between two frames' readings of the key; at a
    slow --fps, hold it longer than a frame."""
    xdotool(env, "keydown", key)
    time.sleep(hold)
    xdotool(env, "keyup", key)


def focus_window(env, name):
    windows = wait_for(lambda: xdotool(env, "search", "--name", name), 20, 0.1)
    if windows:
        xdotool(env, "windowfocus", "--sync", windows[0])
    return windows


def screenshot(env, path):
    subprocess.run(["import", "-window", "root", "-crop", "640x480+0+0", str(path)], env=env, check=True)
    rgb = subprocess.run(["convert", str(path), "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    return rgb


def count_colour(rgb, colour, width=640, region=None):
    x0, y0, x1, y1 = region or (0, 0, 640, 480)
    wanted = bytes(colour)
    count = 0
    for y in range(y0, y1):
        row = rgb[(y * width + x0) * 3:(y * width + x1) * 3]
        count += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == wanted)
    return count


def cpu_seconds(pid):
    """User and system time of a process, or None once it has gone."""
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_memory_mb(pid):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def wine_processes():
    """The Wine processes of the prefix besides the program: the server,
    the desktop and the services, by name."""
    found = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        name = command.replace("\\", "/").rsplit("/", 1)[-1]
        if name.startswith("wineserver"):
            name = "wineserver"
        if name in ("wineserver", "explorer.exe", "services.exe", "winedevice.exe", "plugplay.exe",
                    "svchost.exe", "rpcss.exe"):
            found.setdefault(name, []).append(int(entry.name))
    return found


def wine_usage():
    """CPU seconds so far and peak MB of each of Wine's own processes."""
    return {name: (sum(cpu_seconds(p) or 0 for p in pids), sum(peak_memory_mb(p) or 0 for p in pids))
            for name, pids in wine_processes().items()}


def program_pid(process, exe_name):
    """The Linux process that runs the program: `wine` execs into it."""
    def matches(pid):
        try:
            return exe_name in (Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace"))
        except OSError:
            return False
    if wait_for(lambda: matches(process.pid), 10):
        return process.pid
    return None


def status_within(process, seconds):
    """The process's exit status once it ends within the seconds, else None."""
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def fresh_folder(path, polygon_source, exes=(), skip=()):
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    for polygon in sorted(polygon_source.glob("poly*.txt")):
        if polygon.name not in skip:
            shutil.copy(polygon, path)
    for exe in exes:
        shutil.copy(exe, path)
    return path


def listing(folder):
    return sorted((p.name, p.stat().st_size, p.stat().st_mtime_ns) for p in folder.iterdir())


def test_screen_and_pacing(wine, build, runs):
    figures = []
    for program in PROGRAMS:
        folder = fresh_folder(runs / program, ROOT / "data", [build / "builds" / f"{program}.exe"])
        process = wine.start(folder / f"{program}.exe", [], folder, {"POLYHIT_FLIP_LOG": "flips.log"})
        try:
            pid = program_pid(process, f"{program}.exe")
            shown = focus_window(wine.env, "^(.+ )?Dusk Game Console$")
            if not check(pid is not None and shown, f"{program}: starts and shows its window"):
                continue
            time.sleep(1.0)
            start_cpu, start_wall, start_wine = cpu_seconds(pid), time.monotonic(), wine_usage()
            time.sleep(1.0)
            rgb = screenshot(wine.env, folder / "screen.png")
            green = count_colour(rgb, GREEN_EDGE)
            red = count_colour(rgb, RED_CIRCLE)
            counter = count_colour(rgb, RED_COUNTER, region=(0, 0, 40, 20))
            check(green > 300, f"{program}: green polygons on the screen", f"{green} pixels")
            if program == "polyhit-circles-shown":
                check(red > 300, f"{program}: red circles", f"{red} pixels")
            else:
                check(red == 0, f"{program}: no circles", f"{red} red pixels")
            check(counter > 10, f"{program}: the red counter in the corner", f"{counter} pixels")
            time.sleep(max(0.0, start_wall + 5.0 - time.monotonic()))
            cpu = cpu_seconds(pid) - start_cpu
            wall = time.monotonic() - start_wall
            memory = peak_memory_mb(pid)
            helpers = {name: (100 * (cpu - start_wine.get(name, (0, 0))[0]) / wall, memory)
                       for name, (cpu, memory) in wine_usage().items()}
            focus_window(wine.env, "^(.+ )?Dusk Game Console$")
            pressed = time.monotonic()
            press(wine.env, "Escape")
            status = status_within(process, max(0.1, pressed + 1.0 - time.monotonic()))
            ended = time.monotonic() - pressed
            check(status == 0, f"{program}: Escape ends it within a second with status 0",
                  f"status {status} after {ended:.2f} s")
            check(cpu <= 0.15 * wall, f"{program}: at most 15 % of a core",
                  f"{100 * cpu / wall:.1f} % over {wall:.1f} s")
            flips = folder / "flips.log"
            times = [int(t) for t in flips.read_text().split()] if flips.exists() else []
            # The five seconds measured above, from the second second on.
            measured = times[60:60 + 301]
            intervals = [b - a for a, b in zip(measured, measured[1:])]
            median = statistics.median(intervals) / 1e6 if intervals else 0.0
            check(len(intervals) >= 250 and abs(median - FRAME_NS / 1e6) <= 0.5,
                  f"{program}: median flip interval within 0.5 ms of 16.667 ms",
                  f"{median:.3f} ms over {len(intervals)} intervals")
            figures.append((program, 100 * cpu / wall, memory, helpers))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    floor = bare_flip_cost(wine, build, runs)
    # The programs' own frame over what showing frames costs at all: a
    # measure of their work that the machine's speed and Wine's flip do not
    # move (it is under a point; the flip is most of the whole figure).
    if floor is not None:
        for program, cpu, _, _ in figures:
            check(cpu - floor <= 2.5, f"{program}: at most 2.5 points of a core above the bare flip",
                  f"{cpu:.1f} % against {floor:.1f} %")
    print("\nFigures at 60 Hz (CPU of one core, peak resident memory):")
    for program, cpu, memory, helpers in figures:
        print(f"  {program}.exe: {cpu:.1f} % CPU, {memory:.0f} MB")
    if floor is not None:
        print(f"  the programs' display flipping with nothing drawn (bare_flip.exe): {floor:.1f} % CPU")
    if figures:
        print("  Wine's own processes beside the last of them:")
        for name, (cpu, memory) in sorted(figures[-1][3].items()):
            print(f"    {name}: {cpu:.1f} % CPU, {memory:.0f} MB")


def bare_flip_cost(wine, build, runs):
    """CPU share of the programs' display flipping at 60 Hz with nothing
    drawn: what showing frames costs under Wine before any drawing."""
    exe = build / "tests" / "windows" / "bare_flip.exe"
    folder = fresh_folder(runs / "bare-flip", ROOT / "data", [exe])
    process = wine.start(folder / exe.name, ["10"], folder)
    try:
        pid = program_pid(process, exe.name)
        if not check(pid is not None and focus_window(wine.env, "^Bare Flip$"), "bare_flip: starts"):
            return None
        time.sleep(1.0)
        start_cpu, start_wall = cpu_seconds(pid), time.monotonic()
        time.sleep(5.0)
        return 100 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start_wall)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def scene_of(rgb):
    """The screen with the counter's corner blanked: what the scene shows."""
    scene = bytearray(rgb)
    for y in range(20):
        scene[y * 640 * 3:(y * 640 + 40) * 3] = bytes(40 * 3)
    return bytes(scene)


def test_pause_and_step(wine, build, runs):
    program = "polyhit-edges"
    folder = fresh_folder(runs / "pause", ROOT / "data", [build / "builds" / f"{program}.exe"])
    process = wine.start(folder / f"{program}.exe", [], folder)
    try:
        if not check(focus_window(wine.env, "^(.+ )?Dusk Game Console$"), "pause: the window shows"):
            return
        check(focus_window(wine.env, f"^{program} .+ Dusk Game Console$"),
              "title: the program's name comes first once its window is in front")
        time.sleep(1.0)
        press(wine.env, "space")
        paused_title = focus_window(wine.env, f"^{program} .+ Dusk Game Console \\(paused\\)$")
        check(paused_title, "pause: Space pauses, and the title says so")
        time.sleep(0.3)
        still = scene_of(screenshot(wine.env, folder / "paused-1.png"))
        time.sleep(0.5)
        check(scene_of(screenshot(wine.env, folder / "paused-2.png")) == still,
              "pause: the scene stands still while paused")
        press(wine.env, "Right")
        time.sleep(0.3)
        stepped = scene_of(screenshot(wine.env, folder / "stepped-1.png"))
        time.sleep(0.5)
        check(stepped != still and scene_of(screenshot(wine.env, folder / "stepped-2.png")) == stepped,
              "pause: Right moves it one step and it stands still again")
        press(wine.env, "space")
        check(focus_window(wine.env, f"^{program} .+ Dusk Game Console$"), "pause: Space resumes")
        time.sleep(0.3)
        check(scene_of(screenshot(wine.env, folder / "running.png")) != stepped,
              "pause: the scene moves again")
        press(wine.env, "Escape")
        status = status_within(process, 3)
        check(status == 0, "pause: Escape ends it with status 0", f"status {status}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def last_and_first_collision(events):
    """The frame of the last event and of the first collision in a log."""
    last, first = 0, 0
    for line in events.read_text().splitlines():
        event = json.loads(line)
        last = event["frame"]
        if event["event"] == "collision" and first == 0:
            first = event["frame"]
    return last, first


def test_next_collision(wine, build, runs):
    program = "polyhit-edges"
    for way, args in (("N", []), ("--until collision", ["--until", "collision"])):
        folder = fresh_folder(runs / "next", ROOT / "data", [build / "builds" / f"{program}.exe"])
        process = wine.start(folder / f"{program}.exe", ["--fps", "5", "--events", "events.jsonl"] + args,
                             folder)
        try:
            if not check(focus_window(wine.env, "^(.+ )?Dusk Game Console$"), f"{way}: the window shows"):
                continue
            started = time.monotonic()
            if not args:
                press(wine.env, "n")
            paused = wait_for(lambda: xdotool(wine.env, "search", "--name",
                                              f"^{program} .+ Dusk Game Console \\(paused\\)$"), 8, 0.1)
            took = time.monotonic() - started
            check(paused, f"{way}: runs unpaced to the next collision and pauses", f"after {took:.1f} s")
            time.sleep(0.5)
            focus_window(wine.env, "^(.+ )?Dusk Game Console")
            # Held longer than a frame at 5 a second, which reads it once.
            press(wine.env, "Escape", hold=0.5)
            status = status_within(process, 3)
            check(status == 0, f"{way}: Escape ends it with status 0", f"status {status}")
            last, first = last_and_first_collision(folder / "events.jsonl")
            check(first > 0 and last == first, f"{way}: paused at the first collision's frame",
                  f"last event at frame {last}, first collision at {first}")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


def frame_hashes(raw, frames):
    hashes = []
    with open(raw, "rb") as stream:
        while True:
            page = stream.read(PAGE)
            if not page:
                break
            hashes.append(hashlib.sha256(page).hexdigest() if len(page) == PAGE else "short")
    return hashes


def test_same_frames(wine, build, linux, runs):
    scenes = [("default", ROOT / "data", 1000),
              ("awkward-numbers", ROOT / "tests/data/awkward/numbers", 300),
              ("awkward-shapes", ROOT / "tests/data/awkward/shapes", 300)]
    for program in PROGRAMS:
        tool = program.replace("polyhit-", "polyhit-sim-")
        for scene, source, frames in scenes:
            folder = runs / "frames"
            fresh_folder(folder / "scene", source)
            linux_raw, windows_raw = folder / "linux.raw", folder / "windows.raw"
            args = ["--dir", "scene", "--frames", str(frames)]
            native = subprocess.Popen([str(linux / "tools" / tool)] + args + ["--raw", str(linux_raw)],
                                      cwd=folder, stderr=subprocess.PIPE)
            emulated = wine.run(build / "tools" / f"{tool}.exe", args + ["--raw", "windows.raw"], folder)
            native.wait(timeout=600)
            expected = frame_hashes(linux_raw, frames) if native.returncode == 0 else []
            got = frame_hashes(windows_raw, frames) if emulated.returncode == 0 else []
            first = next((i + 1 for i, (a, b) in enumerate(zip(expected, got)) if a != b), None)
            check(len(expected) == frames and got == expected,
                  f"{tool}.exe: the Linux frames on {scene}",
                  f"{len(got)} of {frames} frames" + (f", first difference at frame {first}" if first else "")
                  + (f", status {emulated.returncode}: {emulated.stderr.decode(errors='replace').strip()}"
                     if emulated.returncode else ""))
            linux_raw.unlink(missing_ok=True)
            windows_raw.unlink(missing_ok=True)


def boxed_run(wine, build, exe, args, cwd, title):
    """Starts a program that is to show a message box: the box's text,
    found by its title, then Return to close it; the status and standard
    error once it has ended. Under a busy Wine a box can be slow to appear
    or to take the key, so a run whose box was not read, or that did not
    end, is tried once more."""
    for attempt in range(2):
        result = boxed_run_once(wine, build, exe, args, cwd, title)
        if result[0] is not None and result[1] is not None:
            break
    return result


def boxed_run_once(wine, build, exe, args, cwd, title):
    process = wine.start(exe, args, cwd, stderr=subprocess.PIPE)
    try:
        reader = wine.run(build / "tests" / "windows" / "message_box_text.exe", [title, "20"], cwd)
        text = reader.stdout.decode(errors="replace").strip() if reader.returncode == 0 else None
        status = None
        # Return again where the first press went before the box had the focus.
        for _ in range(3 if text is not None else 1):
            if text is not None and focus_window(wine.env, f"^{title}$"):
                press(wine.env, "Return")
            status = status_within(process, 5)
            if status is not None:
                break
        error = process.stderr.read().decode(errors="replace") if status is not None else ""
        return text, status, error
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def test_message_box(wine, build, runs):
    program = "polyhit-edges"
    folder = fresh_folder(runs / "missing-file", ROOT / "data", [build / "builds" / f"{program}.exe"],
                          skip=("poly8.txt",))
    before = listing(folder)
    text, status, error = boxed_run(wine, build, folder / f"{program}.exe", [], folder, program)
    line = "polyhit-edges: poly8.txt: cannot open"
    check(text is not None and text.startswith(line),
          "a missing file: a message box titled polyhit-edges with the line", repr(text))
    check(status == 1, "Return closes it, and the status is 1", f"status {status}")
    check(error.startswith(line), "the line on standard error too", repr(error.strip()))
    check(listing(folder) == before, "nothing created or changed in the folder")


def project_version():
    for line in (ROOT / "CMakeLists.txt").read_text().splitlines():
        if line.startswith("project(") and " VERSION " in line:
            return line.split(" VERSION ")[1].split()[0]
    return None


def test_command_line(wine, build, linux, runs):
    program = "polyhit-edges"
    exe = build / "builds" / f"{program}.exe"
    folder = runs / "command-line"
    fresh_folder(folder, ROOT / "data", skip=[f"poly{i}.txt" for i in range(1, 9)])
    version = project_version()

    result = wine.run(exe, ["--version"], folder)
    check(result.returncode == 0 and result.stdout.decode() == f"{program} {version}\n",
          "--version: the name and the project's version", repr(result.stdout[:80]))
    result = wine.run(exe, ["--help"], folder)
    usage = result.stdout.decode(errors="replace")
    check(result.returncode == 0 and usage.startswith(f"usage: {program} [--windowed] [--scale sharp|integer]")
          and "--version" in usage and "--windowed" in usage and "Alt+Enter" in usage,
          "--help: the Windows usage, status 0", repr(usage[:80]))

    # Refusals: a message box with the line, on standard error too, status 2. The same command
    # lines as tests/e2e/options_test.cpp gives every other entry, with the same answers: the
    # program's, and the simulation tool's (a console program: standard error alone).
    refusals = [
        (["--fps", "0"], "--fps needs a whole number from 1 to 1000", "--fps is for the programs only"),
        (["--show=bogus"], "unknown overlay bogus in --show (circles, collisions, ids, hud, why)",
         "--show is for the programs only"),
        (["--scale", "odd"], "--scale needs sharp or integer",
         "--scale is for the Linux and Windows programs only"),
        (["--version=2"], "--version takes no value", None),
        (["--frames", "0"], "--frames needs a whole number of at least 1", None),
        (["--help=x"], "--help takes no value", None),
        (["--fps=abc"], "--fps needs a whole number from 1 to 1000", "--fps is for the programs only"),
        (["--foo"], "unknown option --foo", None),
        (["--frames"], "--frames needs a value", None),
        (["--raw", "out.raw"], "--raw is for the simulation tools only", "--frames N is needed"),
        (["--capture", "out.gif"], "--capture is for the Linux programs only", None),
        (["--frames", "1", "--png", "frames"], "--png is for the simulation tools built with libpng only",
         None),
    ]
    tool = build / "tools" / "polyhit-sim-edges.exe"
    for args, line, tool_line in refusals:
        text, status, error = boxed_run(wine, build, exe, args, folder, program)
        shown = f"{program}: {line}; try --help"
        check(text == shown and status == 2 and error.strip() == shown,
              f"{' '.join(args)}: refused in a box and on standard error, status 2",
              f"{text!r}, status {status}, {error.strip()!r}")
        result = wine.run(tool, args, folder)
        said = f"polyhit-sim-edges: {tool_line or line}; try --help"
        check(result.returncode == 2 and result.stderr.decode(errors="replace").strip() == said,
              f"polyhit-sim-edges.exe {' '.join(args)}: the same answer, status 2",
              f"status {result.returncode}, {result.stderr.decode(errors='replace').strip()!r}")

    # --dir on a folder missing poly3.txt: the line names the file in it.
    fresh_folder(folder / "bad", ROOT / "data", skip=("poly3.txt",))
    before = listing(folder / "bad")
    text, status, error = boxed_run(wine, build, exe, ["--dir", "bad"], folder, program)
    line = f"{program}: bad\\poly3.txt: cannot open"
    check(text is not None and text.startswith(line) and status == 1,
          "--dir on a folder missing a file: the line names it, status 1", f"{text!r}, status {status}")
    check(listing(folder / "bad") == before, "--dir: nothing changed in the folder")

    # --dir, --frames and --events: the events of the Linux simulation tool.
    fresh_folder(folder / "scene", ROOT / "data")
    frames = "600"
    tool = subprocess.run([str(linux / "tools" / "polyhit-sim-edges"), "--dir", "scene", "--frames", frames,
                           "--events", "linux.jsonl"], cwd=folder, stderr=subprocess.PIPE)
    result = wine.run(exe, ["--dir", "scene", "--frames", frames, "--fps=1000", "--events", "windows.jsonl"],
                      folder)
    expected = (folder / "linux.jsonl").read_bytes() if tool.returncode == 0 else b"none"
    got = (folder / "windows.jsonl").read_bytes() if (folder / "windows.jsonl").exists() else b""
    check(result.returncode == 0 and got == expected and expected.count(b"\n") > 10,
          f"--dir --frames {frames} --events: the Linux simulation tool's events",
          f"status {result.returncode}, {len(got)} of {len(expected)} bytes")


DESKTOP_BLUE = (37, 111, 149)
FRAME_GREY = (64, 64, 64)


def bounding_box(rgb, width, height, wanted):
    """The smallest (x0, y0, x1, y1) holding every pixel of the colour."""
    wanted = bytes(wanted)
    xs, ys = [], []
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        start = row.find(wanted)
        while start >= 0:
            if start % 3 == 0:
                xs.append(start // 3)
                ys.append(y)
                break
            start = row.find(wanted, start + 1)
        end = row.rfind(wanted)
        while end >= 0:
            if end % 3 == 0:
                xs.append(end // 3)
                break
            end = row.rfind(wanted, 0, end)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def running_exe(name, prefix):
    """The process of the Wine prefix whose command is the program."""
    wanted = b"WINEPREFIX=" + str(prefix).encode()
    for entry in Path("/proc").iterdir():
        try:
            command = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
            ours = wanted in (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if entry.name.isdigit() and ours and command.replace("\\", "/").rsplit("/", 1)[-1] == name:
            return int(entry.name)
    return None


def whole_screenshot(env, path, width=1024, height=768):
    subprocess.run(["import", "-window", "root", str(path)], env=env, check=True)
    return subprocess.run(["convert", str(path), "rgb:-"], stdout=subprocess.PIPE, check=True).stdout


def alt_enter(env):
    xdotool(env, "keydown", "alt")
    press(env, "Return")
    xdotool(env, "keyup", "alt")


def test_away_and_back(wine, build, runs):
    """Another program takes the front from the full screen (which Wine
    then minimizes, giving the desktop its mode back) and the user comes
    back to it: the picture is back, the scene going on."""
    program = "polyhit-edges"
    folder = fresh_folder(runs / "away", ROOT / "data", [build / "builds" / f"{program}.exe"])
    process = wine.start(folder / f"{program}.exe", [], folder)
    other = None
    try:
        if not check(focus_window(wine.env, "^(.+ )?Dusk Game Console$"), "away and back: it shows"):
            return
        time.sleep(1.0)
        other = subprocess.Popen(["wine", "notepad"], env=wine.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        gone = wait_for(lambda: count_colour(screenshot(wine.env, folder / "away.png"), DESKTOP_BLUE) > 10000, 10,
                        0.5)
        check(gone, "away: another program in front, the desktop shows")
        back = wine.run(build / "tests" / "windows" / "bring_to_front.exe", ["Dusk Game Console"], folder)
        time.sleep(2.0)
        first = screenshot(wine.env, folder / "back-1.png")
        time.sleep(0.5)
        second = screenshot(wine.env, folder / "back-2.png")
        check(back.returncode == 0 and count_colour(first, GREEN_EDGE) > 300
              and count_colour(first, DESKTOP_BLUE) == 0 and scene_of(first) != scene_of(second),
              "back: the picture again, the scene going on",
              f"{count_colour(first, GREEN_EDGE)} green, {count_colour(first, DESKTOP_BLUE)} desktop pixels")
        press(wine.env, "Escape")
        status = status_within(process, 5)
        check(status == 0, "back: Escape ends it with status 0", f"status {status}")
    finally:
        for running in (process, other):
            if running is not None and running.poll() is None:
                running.kill()
                running.wait()
        subprocess.run(["wine", "taskkill", "/IM", "notepad.exe", "/F"], env=wine.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def window_settings(wine, content):
    """The settings file of the prefix's user, holding the text or bytes."""
    roaming = next(wine.prefix.glob("drive_c/users/*/AppData/Roaming"))
    settings = roaming / "polyhit" / "window.ini"
    settings.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(content, bytes):
        settings.write_bytes(content)
    else:
        settings.write_text(content)
    return settings


def window_box(rgb, width=1024, height=768):
    """The smallest (x0, y0, x1, y1) holding every pixel that is not the
    desktop's: the window, on a desktop that shows nothing else."""
    blue = bytes(DESKTOP_BLUE)
    bare = blue * width
    xs, ys = [], []
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        if row == bare:
            continue
        others = [x for x in range(width) if row[3 * x:3 * x + 3] != blue]
        xs += [others[0], others[-1]]
        ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def start_in_window(wine, folder, program, args=("--windowed",)):
    """The program on a desktop of 1024 x 768 of explorer's, which holds
    the window (the full screen makes it 640 x 480 while it lasts)."""
    return subprocess.Popen(["wine", "explorer", "/desktop=polyhit-window,1024x768", f"{program}.exe"]
                            + list(args), cwd=folder, env=wine.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def test_window(wine, build, runs):
    program = "polyhit-edges"
    folder = fresh_folder(runs / "window", ROOT / "data", [build / "builds" / f"{program}.exe"])
    # A window a person left wider than 4:3, away from the desktop's corner.
    kept = "[window]\nleft=120\ntop=40\nwidth=880\nheight=640\nmaximized=0\n"
    settings = window_settings(wine, kept)
    env = wine.env
    process = start_in_window(wine, folder, program)
    try:
        if not check(focus_window(env, "^(.+ )?Dusk Game Console$"), "window: it shows"):
            return
        time.sleep(1.5)
        rgb = whole_screenshot(env, folder / "window.png")
        frame = bounding_box(rgb, 1024, 768, FRAME_GREY)
        page = (frame[0] + 1, frame[1] + 1, frame[2] - 1, frame[3] - 1) if frame else None
        size = (page[2] - page[0], page[3] - page[1]) if page else (0, 0)
        # The frame is clipped where the page reaches the client area's edge.
        check(page is not None and size[0] > 640 and abs(size[0] * 3 - size[1] * 4) <= 12,
              "window: the page scaled up to a 4:3 fit, in its dim frame", f"page {page}")
        check(count_colour(rgb, DESKTOP_BLUE, 1024, (0, 0, 100, 768)) > 10000,
              "window: at the kept place, the desktop beside it")
        if page:
            greenish = sum(1 for i in range(0, len(rgb), 3)
                           if rgb[i + 1] > 100 and rgb[i] < 80 and rgb[i + 2] < 80)
            reddish = 0
            for y in range(page[1], page[1] + 30):
                row = rgb[(y * 1024 + page[0]) * 3:(y * 1024 + page[0] + 60) * 3]
                reddish += sum(1 for i in range(0, len(row), 3) if row[i] > 150 and row[i + 1] < 80)
            check(greenish > 500, "window: the polygons", f"{greenish} green pixels")
            check(reddish > 10, "window: the counter in the page's corner", f"{reddish} red pixels")
        pid = wait_for(lambda: running_exe(f"{program}.exe", wine.prefix), 5)
        if pid:
            start_cpu, start_wall = cpu_seconds(pid), time.monotonic()
            time.sleep(5.0)
            cpu = 100 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start_wall)
            check(cpu <= 10, "window: at most 10 % of a core", f"{cpu:.1f} %")
            print(f"  {program}.exe in its window: {cpu:.1f} % CPU")

        alt_enter(env)
        time.sleep(2.0)
        full = whole_screenshot(env, folder / "full-screen.png")
        check(count_colour(full, DESKTOP_BLUE, 1024, (0, 0, 640, 480)) == 0
              and count_colour(full, GREEN_EDGE, 1024, (0, 0, 640, 480)) > 300,
              "Alt+Enter: the window becomes the full screen")
        time.sleep(0.5)
        moved = whole_screenshot(env, folder / "full-screen-2.png")
        check(moved != full, "Alt+Enter: the scene goes on in the full screen")
        alt_enter(env)
        time.sleep(2.0)
        back = whole_screenshot(env, folder / "window-again.png")
        check(bounding_box(back, 1024, 768, FRAME_GREY) == frame,
              "Alt+Enter again: the window, at the same place and size", f"{bounding_box(back, 1024, 768, FRAME_GREY)}")
        # Dragged by its title bar 20 pixels right and 18 down: Windows's
        # own loop runs while the button is held, and the scene goes on.
        focus_window(env, "^(.+ )?Dusk Game Console$")
        xdotool(env, "mousemove", "400", "52")
        time.sleep(0.2)
        xdotool(env, "mousedown", "1")
        time.sleep(0.3)
        xdotool(env, "mousemove", "420", "70")
        time.sleep(0.5)
        held = whole_screenshot(env, folder / "dragged-1.png")
        time.sleep(0.5)
        later = whole_screenshot(env, folder / "dragged-2.png")
        xdotool(env, "mouseup", "1")
        moved = (frame[0] + 20, frame[1] + 18, frame[2] + 20, frame[3] + 18) if frame else None
        check(bounding_box(later, 1024, 768, FRAME_GREY) == moved and held != later,
              "window: dragged, it moves and the scene goes on meanwhile")
        focus_window(env, "^(.+ )?Dusk Game Console$")
        press(env, "Escape")
        ended = wait_for(lambda: pid is None or cpu_seconds(pid) is None, 5)
        check(ended, "window: Escape ends it")
        # The profile API lays the file out (Wine ends its lines with CR LF).
        written = settings.read_text().split() if settings.exists() else None
        check(written == kept.replace("left=120\ntop=40", "left=140\ntop=58").split(),
              "window: its new place written back to the settings file", repr(written))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def test_window_place_refused(wine, build, runs):
    """A kept place no monitor shows opens in the middle of the main one,
    at its kept size; a settings file that cannot be read as a place, or
    holds one out of reason, in the middle of the main one with the first
    start's 640 x 480 page. Each fixture of numbers would otherwise be read
    as the place 120, 40 of 880 x 640 (overflowing numbers wrap round to
    it), or one reaching past the desktop."""
    program = "polyhit-edges"
    folder = fresh_folder(runs / "window-refused", ROOT / "data", [build / "builds" / f"{program}.exe"])
    first_start = None
    cases = [
        ("off every monitor", "[window]\nleft=30000\ntop=-30000\nwidth=500\nheight=400\nmaximized=0\n",
         (500, 400)),
        ("mostly off the monitor", MOSTLY_OFF, (500, 400)),
        ("garbage", random.Random(7).randbytes(3000), first_start),
        ("the lines of earlier versions, no [window] section",
         "left=120\ntop=40\nwidth=880\nheight=640\nmaximized=0\n", first_start),
        ("a key missing", "[window]\nleft=120\ntop=40\nwidth=880\n", first_start),
        ("a number with garbage after it", "[window]\nleft=120px\ntop=40\nwidth=880\nheight=640\n", first_start),
        ("overflowing numbers", "[window]\nleft=4294967416\ntop=-4294967256\nwidth=4294968176\nheight=640\n",
         first_start),
        ("negative sizes", "[window]\nleft=120\ntop=40\nwidth=-880\nheight=-640\n", first_start),
        ("absurd sizes", "[window]\nleft=0\ntop=0\nwidth=500000\nheight=400000\n", first_start),
    ]
    for name, content, size in cases:
        window_settings(wine, content)
        process = start_in_window(wine, folder, program)
        try:
            if not check(focus_window(wine.env, "^(.+ )?Dusk Game Console$"), f"window, {name}: it shows"):
                continue
            time.sleep(1.5)
            box = window_box(whole_screenshot(wine.env, folder / "window.png"))
            w, h = (box[2] - box[0], box[3] - box[1]) if box else (0, 0)
            centred = box is not None and abs(box[0] - (1024 - box[2])) <= 1 and abs(box[1] - (768 - box[3])) <= 1
            # The first start's window: a 640 x 480 client area in the frame Wine gives it.
            fits = (w, h) == size if size else 640 < w <= 680 and 480 < h <= 540
            check(centred and fits, f"window, {name}: in the middle of the main monitor, "
                  + ("at its kept size" if size else "at the first start's size"), f"window {box}")
            end_with_escape(wine, program)
        finally:
            stop(process)


# Kept places the desktop does not show, or shows a corner of: the window
# is put in the middle of the main monitor, at the kept size.
FAR_OFF = "[window]\nleft=30000\ntop=-30000\nwidth=500\nheight=400\nmaximized=0\n"
MOSTLY_OFF = "[window]\nleft=900\ntop=700\nwidth=500\nheight=400\nmaximized=0\n"


def centred_at(box, size, width=1024, height=768):
    return (box is not None and (box[2] - box[0], box[3] - box[1]) == size
            and abs(box[0] - (width - box[2])) <= 1 and abs(box[1] - (height - box[3])) <= 1)


def test_window_place_after_full_screen(wine, build, runs):
    """Started in the full screen, Alt+Enter opens the window where the
    start would: a kept place off the desktop, or mostly off it, in the
    middle of the main monitor at its kept size."""
    program = "polyhit-edges"
    folder = fresh_folder(runs / "window-after-full-screen", ROOT / "data",
                          [build / "builds" / f"{program}.exe"])
    for name, content in [("far off the desktop", FAR_OFF), ("mostly off the desktop", MOSTLY_OFF)]:
        window_settings(wine, content)
        process = start_in_window(wine, folder, program, args=())
        try:
            if not check(focus_window(wine.env, "^(.+ )?Dusk Game Console$"), f"full screen, {name}: it shows"):
                continue
            time.sleep(1.5)
            focus_window(wine.env, "^(.+ )?Dusk Game Console$")
            alt_enter(wine.env)
            shot = folder / f"window-{name.split()[0]}.png"
            box = wait_for(lambda: (lambda b: b if centred_at(b, (500, 400)) else None)(
                window_box(whole_screenshot(wine.env, shot))), 5, 0.5) or window_box(whole_screenshot(wine.env, shot))
            check(centred_at(box, (500, 400)),
                  f"Alt+Enter from the full screen, a kept place {name}: in the middle of the main monitor",
                  f"window {box}")
            end_with_escape(wine, program)
        finally:
            stop(process)


def end_with_escape(wine, program):
    """Escape typed into the program's window, and up to 5 s for it to end."""
    focus_window(wine.env, "^(.+ )?Dusk Game Console$")
    press(wine.env, "Escape")
    wait_for(lambda: running_exe(f"{program}.exe", wine.prefix) is None, 5)


def stop(process):
    """Kills the process if it is still running."""
    if process.poll() is None:
        process.kill()
        process.wait()


def window_geometry(env, window):
    """(x0, y0, x1, y1) of an X window."""
    fields = dict(item.split("=", 1) for item in xdotool(env, "getwindowgeometry", "--shell", window)
                  if "=" in item)
    x, y = int(fields.get("X", 0)), int(fields.get("Y", 0))
    return (x, y, x + int(fields.get("WIDTH", 0)), y + int(fields.get("HEIGHT", 0)))


FULL_SCREEN_REFUSAL = "cannot set the screen to 640 x 480 in 256 colours, which the full screen needs; try --windowed"
REFUSAL_NOTE = " \u2014 full screen unavailable: 640 x 480 in 256 colours cannot be set"


def test_full_screen_refused(bare, build, runs):
    """Without a virtual desktop the full screen cannot be had (Xvfb's
    1024 x 768 x 24 screen has no 640 x 480 x 8 mode). At start, the
    message box says so on the desktop, painted, with no black window left
    over it, and one Return closes it; in the window, Alt+Enter and F11
    say so in the title for a few seconds, the scene going on."""
    program = "polyhit-edges"
    folder = fresh_folder(runs / "full-screen-refused", ROOT / "data", [build / "builds" / f"{program}.exe"])
    # Standard error and the box's text go to files: the first program of
    # a prefix starts Wine's services, which would hold a pipe open.
    errors = folder / "stderr.txt"
    with open(errors, "wb") as stream:
        process = bare.start(folder / f"{program}.exe", [], folder, stderr=stream)
    try:
        with open(folder / "box.txt", "wb") as stream:
            reader = subprocess.run(["wine", str(build / "tests" / "windows" / "message_box_text.exe"),
                                     program, "20"], cwd=folder, env=bare.env, stdout=stream,
                                    stderr=subprocess.DEVNULL, timeout=120)
        text = (folder / "box.txt").read_text(errors="replace").strip() if reader.returncode == 0 else None
        check(text == f"{program}: {FULL_SCREEN_REFUSAL}", "no 640 x 480 x 8 mode: the message box says so",
              repr(text))
        time.sleep(0.5)
        boxes = xdotool(bare.env, "search", "--onlyvisible", "--name", f"^{program}$")
        box = window_geometry(bare.env, boxes[0]) if boxes else (0, 0, 0, 0)
        rgb = whole_screenshot(bare.env, folder / "box.png")
        area = (box[2] - box[0]) * (box[3] - box[1])
        light = sum(1 for y in range(max(box[1], 0), min(box[3], 768)) for x in range(max(box[0], 0), min(box[2], 1024))
                    if min(rgb[(y * 1024 + x) * 3:(y * 1024 + x) * 3 + 3]) > 180)
        # The bare screen's weave around the box, a quarter of its pixels
        # white, where a window left black would cover it.
        inside = (max(box[0], 0), max(box[1], 0), min(box[2], 1024), min(box[3], 768))
        weave = (count_colour(rgb, (255, 255, 255), 1024, (0, 0, 1024, 768))
                 - count_colour(rgb, (255, 255, 255), 1024, inside))
        check(area > 0 and light > area // 2, "the box is painted", f"{light} light pixels of {area}")
        check(weave >= 0.2 * (1024 * 768 - area), "the box is on the bare screen, no black window over it",
              f"{weave} white pixels of the weave")
        press(bare.env, "Return")
        status = status_within(process, 5)
        error = errors.read_text(errors="replace")
        check(status == 1 and error.strip() == f"{program}: {FULL_SCREEN_REFUSAL}",
              "one Return closes it, status 1, the line on standard error", f"status {status}, {error.strip()!r}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()

    title = f"^{program} \u2014 Dusk Game Console"
    process = bare.start(folder / f"{program}.exe", ["--windowed"], folder)
    try:
        if not check(focus_window(bare.env, title + "$"), "no 640 x 480 x 8 mode, --windowed: the window shows"):
            return
        time.sleep(1.0)
        for key, switch in [("Alt+Enter", alt_enter), ("F11", lambda env: press(env, "F11"))]:
            focus_window(bare.env, title)
            switch(bare.env)
            noted = wait_for(lambda: xdotool(bare.env, "search", "--name", title + REFUSAL_NOTE + "$"), 5, 0.1)
            check(noted, f"{key} in the window: the title says the full screen cannot be had")
            first = whole_screenshot(bare.env, folder / "window-1.png")
            time.sleep(0.5)
            second = whole_screenshot(bare.env, folder / "window-2.png")
            check(count_colour(first, GREEN_EDGE, 1024, (0, 0, 1024, 768)) > 300 and first != second,
                  f"{key} in the window: the window stays, the scene going on")
            gone = wait_for(lambda: xdotool(bare.env, "search", "--name", title + "$"), 10, 0.2)
            check(gone, f"{key} in the window: the note goes again")
        focus_window(bare.env, title)
        press(bare.env, "Escape")
        status = status_within(process, 5)
        check(status == 0, "no 640 x 480 x 8 mode, --windowed: Escape ends it with status 0", f"status {status}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def icon_images(path):
    """The images of an .ico file, as an .exe's icon resources hold them."""
    data = path.read_bytes()
    count = int.from_bytes(data[4:6], "little")
    images = []
    for i in range(count):
        entry = data[6 + 16 * i:6 + 16 * (i + 1)]
        size, offset = int.from_bytes(entry[8:12], "little"), int.from_bytes(entry[12:16], "little")
        images.append(data[offset:offset + size])
    return images


def test_resources(build):
    version = project_version()
    icons = icon_images(ROOT / "packaging" / "windows" / "polyhit.ico")
    for program in PROGRAMS:
        exe = (build / "builds" / f"{program}.exe").read_bytes()
        strings = {name: value for name, value in [("ProductName", "polyhit"), ("ProductVersion", version),
                                                   ("OriginalFilename", f"{program}.exe")]}
        missing = [name for name, value in strings.items()
                   if (name + "\0").encode("utf-16-le") not in exe or value.encode("utf-16-le") not in exe]
        check(version is not None and not missing, f"{program}.exe: a version resource", f"missing {missing}")
        check(all(image in exe for image in icons), f"{program}.exe: the page's icon, every size")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, linux = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    runs = build / "wine-runs"
    started = time.monotonic()
    test_resources(build)
    with Xvfb() as x:
        wine = Wine(build, x.display)
        try:
            wine.prepare()
            test_screen_and_pacing(wine, build, runs)
            test_pause_and_step(wine, build, runs)
            test_next_collision(wine, build, runs)
            test_window(wine, build, runs)
            test_window_place_refused(wine, build, runs)
            test_window_place_after_full_screen(wine, build, runs)
            test_away_and_back(wine, build, runs)
            test_message_box(wine, build, runs)
            test_command_line(wine, build, linux, runs)
            test_same_frames(wine, build, linux, runs)
        finally:
            wine.stop()
    with Xvfb(retro=True) as x:
        bare = Wine(build, x.display, "wine-prefix-bare", BARE_SETTINGS)
        try:
            bare.prepare()
            test_full_screen_refused(bare, build, runs)
        finally:
            bare.stop()
    print(f"\n{'FAILED: ' + ', '.join(failures) if failures else 'all passed'} "
          f"in {time.monotonic() - started:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
