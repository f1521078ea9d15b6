#!/usr/bin/env python3
"""Rewrites a zip so that the same contents always give the same bytes.

CPack's zip keeps each file's time on disk and the order the folder was
read in. Here the entries are sorted by name, all dated SOURCE_DATE_EPOCH
(the release's commit time; 1980-01-01, the earliest a zip can hold, when
it is not set), made as on MS-DOS with plain permissions, and compressed
at the highest level.

Usage: reproducible_zip.py ZIP
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    path = sys.argv[1]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or 315532800)
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as source:
        entries = sorted((info.filename, source.read(info)) for info in source.infolist())
    temporary = path + ".part"
    with zipfile.ZipFile(temporary, "w") as packed:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 0
            info.external_attr = 0x10 if name.endswith("/") else 0
            info.compress_type = zipfile.ZIP_DEFLATED
            packed.writestr(info, data, compresslevel=9)
    os.replace(temporary, path)


if __name__ == "__main__":
    main()
