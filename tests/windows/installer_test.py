#!/usr/bin/env python3
"""Checks the Windows installer under Wine, as a Windows user gets it.

Usage: installer_test.py WINDOWS_BUILD

- the same bytes: building the installer again, from programs made at
  another time, gives the same file;
- silent install (/S): the programs, the default polygons, the README
  (and the licence, when the tree has one) in C:\\Program Files\\polyhit,
  nothing else there but the uninstaller; the installed program runs;
  a Start menu folder with a shortcut for each program, started in the
  install folder, and one for the uninstaller; the uninstall key polyhit
  with the version, the publisher and the size;
- silent uninstall (the key's UninstallString, /S): the files, the
  shortcuts, the key and the settings folder %APPDATA%\\polyhit go; a
  file of the user's in the install folder stays, and nothing else of
  the prefix has changed.

It runs in the Wine prefix of wine_test.py, on an Xvfb of its own, with
Wine's menu builder off: the shortcuts stay inside the prefix instead of
reaching the Linux desktop's menu.
"""
import hashlib
import os
import subprocess
import sys
from pathlib import Path

from wine_test import ROOT, PROGRAMS, Wine, Xvfb, check, failures, project_version

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\polyhit"
INSTALL_DIR = r"C:\Program Files\polyhit"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\polyhit"


def unix_path(wine, windows_path):
    result = subprocess.run(["winepath", "-u", windows_path], env=wine.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, check=True)
    return Path(result.stdout.strip())


def windows_variable(wine, name):
    result = subprocess.run(["wine", "cmd", "/c", f"echo %{name}%"], env=wine.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, check=True)
    return result.stdout.strip()


def registry_values(wine, key):
    """The values of a key as `wine reg query` prints them, or None when
    there is no such key."""
    result = subprocess.run(["wine", "reg", "query", key], env=wine.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        fields = line.strip().split("    ", 2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = int(fields[2], 16) if fields[1] == "REG_DWORD" else fields[2]
    return values


def shortcut(path):
    """The target and the working folder of a .lnk file (the shell link
    format: a header, an item list, the link info with the local path,
    then counted strings)."""
    data = path.read_bytes()
    flags = int.from_bytes(data[0x14:0x18], "little")
    at = 0x4C
    if flags & 0x1:
        at += 2 + int.from_bytes(data[at:at + 2], "little")
    target = None
    if flags & 0x2:
        info = data[at:at + int.from_bytes(data[at:at + 4], "little")]
        if int.from_bytes(info[8:12], "little") & 0x1:
            start = int.from_bytes(info[16:20], "little")
            target = info[start:info.index(b"\0", start)].decode("latin-1")
        at += len(info)
    strings = []
    unicode = flags & 0x80
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if flags & bit:
            count = int.from_bytes(data[at:at + 2], "little")
            size = count * (2 if unicode else 1)
            text = data[at + 2:at + 2 + size]
            # Some writers count the terminating zero too.
            strings.append((bit, text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")))
            at += 2 + size
    working = dict(strings).get(0x10)
    return target, working


def tree(folder, skip=()):
    """Every file and folder under folder with its size and time, but those
    under the folders named in skip (relative paths)."""
    found = set()
    for path in folder.rglob("*"):
        relative = path.relative_to(folder).as_posix()
        if any(relative == s or relative.startswith(s + "/") for s in skip):
            continue
        stat = path.lstat()
        found.add((relative, stat.st_size if path.is_file() else 0, stat.st_mtime_ns if path.is_file() else 0))
    return found


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def test_same_bytes(build, installer):
    """A build elsewhere, or later, makes the programs at another time: the
    installer must not carry the time."""
    first = installer.read_bytes()
    for made in [build / "builds" / f"{program}.exe" for program in PROGRAMS] + [
            build / "packaging" / "windows" / "README.txt"]:
        os.utime(made)
    rebuilt = subprocess.run(["cmake", "--build", str(build), "--target", "polyhit_installer"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(rebuilt.returncode == 0 and installer.read_bytes() == first,
          "installer: built again, the same bytes", f"status {rebuilt.returncode}")


def expected_files(build):
    """What the install folder is to hold, name by name, with the source
    of its bytes (None: only its presence is checked)."""
    files = {f"{program}.exe": build / "builds" / f"{program}.exe" for program in PROGRAMS}
    files.update({p.name: p for p in sorted((ROOT / "data").glob("poly*.txt"))})
    files["README.txt"] = build / "packaging" / "windows" / "README.txt"
    if (ROOT / "LICENSE").exists():
        files["LICENSE.txt"] = None
    files["uninstall.exe"] = None
    return files


def test_install_and_uninstall(wine, build, installer):
    version = project_version()
    drive = unix_path(wine, "C:\\")
    install_dir = unix_path(wine, INSTALL_DIR)
    start_menu = unix_path(wine, START_MENU)
    settings = unix_path(wine, windows_variable(wine, "APPDATA")) / "polyhit"
    temp = unix_path(wine, windows_variable(wine, "TEMP"))
    # What an earlier run that failed half-way left behind.
    subprocess.run(["wine", "reg", "delete", UNINSTALL_KEY, "/f"], env=wine.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for folder in (install_dir, start_menu, settings):
        subprocess.run(["rm", "-rf", str(folder)], check=True)
    # Wine's own temporary files and the installers' unpacked helpers.
    skip = (temp.relative_to(drive).as_posix(),)
    before = tree(drive, skip)

    result = subprocess.run(["wine", str(installer), "/S"], env=wine.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=300)
    wine.server_wait()
    check(result.returncode == 0, "install /S: status 0", f"status {result.returncode}")

    files = expected_files(build)
    present = sorted(p.name for p in install_dir.iterdir()) if install_dir.is_dir() else []
    check(present == sorted(files), f"install: {INSTALL_DIR} holds the files and nothing else",
          f"{present}")
    differing = [name for name, source in files.items()
                 if source is not None and (install_dir / name).exists() and digest(install_dir / name)
                 != digest(source)]
    check(not differing, "install: the files are those of the build", f"differing {differing}")
    ran = wine.run(install_dir / "polyhit-edges.exe", ["--version"], install_dir)
    check(ran.returncode == 0 and ran.stdout.decode() == f"polyhit-edges {version}\n",
          "install: the installed program runs", repr(ran.stdout[:80]))

    links = {f"{program}.lnk": f"{program}.exe" for program in PROGRAMS}
    links["Uninstall polyhit.lnk"] = "uninstall.exe"
    found = sorted(p.name for p in start_menu.iterdir()) if start_menu.is_dir() else []
    check(found == sorted(links), "install: the Start menu folder with a shortcut for each program "
          "and the uninstaller", f"{found}")
    for name, exe in links.items():
        if (start_menu / name).exists():
            target, working = shortcut(start_menu / name)
            check(target is not None and target.lower() == f"{INSTALL_DIR}\\{exe}".lower()
                  and working is not None and working.lower() == INSTALL_DIR.lower(),
                  f"install: {name} starts {exe} in the install folder", f"{target!r} in {working!r}")

    values = registry_values(wine, UNINSTALL_KEY) or {}
    size_kib = sum(p.stat().st_size for p in install_dir.iterdir()) / 1024 if install_dir.is_dir() else 0
    expected = {"DisplayName": "polyhit", "DisplayVersion": version, "Publisher": "the polyhit authors",
                "UninstallString": f'"{INSTALL_DIR}\\uninstall.exe"'}
    wrong = {name: values.get(name) for name, value in expected.items() if values.get(name) != value}
    check(values and not wrong, "install: the uninstall key polyhit, with the version and the publisher",
          f"{wrong}")
    estimated = values.get("EstimatedSize")
    check(isinstance(estimated, int) and abs(estimated - size_kib) <= len(files),
          "install: the key's EstimatedSize is the install folder's size in KiB",
          f"{estimated} for {size_kib:.0f} KiB")

    # The settings the programs keep, and a file of the user's own.
    settings.mkdir(parents=True, exist_ok=True)
    (settings / "window.ini").write_text("[window]\r\n")
    (install_dir / "poly9.txt").write_text("3\r\n0 0\r\n10 0\r\n0 10\r\n")
    command = values.get("UninstallString", f'"{INSTALL_DIR}\\uninstall.exe"').strip('"')
    result = subprocess.run(["wine", command, "/S"], env=wine.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=300)
    # The uninstaller goes on in a copy of itself in the temporary folder.
    wine.server_wait()
    check(result.returncode == 0, "uninstall /S: status 0", f"status {result.returncode}")
    left = sorted(p.name for p in install_dir.iterdir()) if install_dir.is_dir() else []
    check(left == ["poly9.txt"], "uninstall: the installed files go, the user's own file stays", f"{left}")
    check(not start_menu.exists(), "uninstall: the Start menu folder goes")
    check(registry_values(wine, UNINSTALL_KEY) is None, "uninstall: the uninstall key goes")
    check(not settings.exists(), "uninstall: the settings folder %APPDATA%\\polyhit goes")
    (install_dir / "poly9.txt").unlink(missing_ok=True)
    if install_dir.is_dir():
        install_dir.rmdir()
    after = tree(drive, skip)
    check(after == before, "uninstall: nothing else in the prefix has changed",
          f"gone {sorted(before - after)[:5]}, new {sorted(after - before)[:5]}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = Path(sys.argv[1]).resolve()
    installer = build / f"polyhit-{project_version()}-windows-x86_64-setup.exe"
    if not check(installer.exists(), f"installer: {installer.name} in {build}"):
        return 1
    test_same_bytes(build, installer)
    with Xvfb() as x:
        wine = Wine(build, x.display)
        wine.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
        try:
            wine.prepare()
            test_install_and_uninstall(wine, build, installer)
        finally:
            wine.stop()
    print(f"\n{'FAILED: ' + ', '.join(failures) if failures else 'all passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
