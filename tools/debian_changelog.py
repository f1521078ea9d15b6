#!/usr/bin/env python3
"""The Debian changelog of the package, made from CHANGELOG.md.

Each release of CHANGELOG.md ("## [1.1.0] - 2026-12-25") becomes one entry,
newest first, its items as "* Added: ..." lines wrapped within 78 columns,
signed at noon UTC of the release's date, and gzipped with no name or
time in the header, so the same CHANGELOG.md always gives the same file.

Usage: debian_changelog.py CHANGELOG.md PACKAGE "NAME <ADDRESS>" OUTPUT.gz
"""
import datetime
import gzip
import re
import sys
import textwrap


def releases(text):
    """(version, date, [(kind, item)]) for each release, in the file's order."""
    found = []
    kind = None
    for line in text.splitlines():
        heading = re.match(r"^## \[([^\]]+)\] - (\d{4}-\d{2}-\d{2})\s*$", line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
            kind = None
        elif line.startswith("## "):
            # Unreleased, or anything else that is not a release.
            kind = None
            found.append(None)
        elif found and found[-1] is not None and line.startswith("### "):
            kind = line[4:].strip()
        elif found and found[-1] is not None and kind and line.startswith("- "):
            found[-1][2].append([kind, line[2:].strip()])
        elif found and found[-1] is not None and kind and line.startswith("  ") and found[-1][2]:
            found[-1][2][-1][1] += " " + line.strip()
    return [release for release in found if release is not None]


def entry(package, maintainer, version, date, items):
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
        hour=12, tzinfo=datetime.timezone.utc)
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    for kind, item in items:
        # Markdown's code marks mean nothing in a plain text changelog.
        text = f"{kind}: {item.replace('`', '')}"
        lines += textwrap.wrap(text, width=78, initial_indent="  * ",
                               subsequent_indent="    ", break_on_hyphens=False)
    stamp = day.strftime("%a, %d %b %Y %H:%M:%S +0000")
    lines += ["", f" -- {maintainer}  {stamp}", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], encoding="utf-8") as source:
        found = releases(source.read())
    if not found:
        sys.exit(f"{sys.argv[1]}: no release headings (## [VERSION] - YYYY-MM-DD)")
    entries = [entry(sys.argv[2], sys.argv[3], *release) for release in found]
    with open(sys.argv[4], "wb") as output:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=output,
                           mtime=0) as packed:
            packed.write("\n".join(entries).encode("utf-8"))


if __name__ == "__main__":
    main()
