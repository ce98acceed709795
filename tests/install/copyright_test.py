"""The package's licence papers: LICENSE holds the GPL version 3, and packaging/copyright is in
Debian's machine-readable format: a header, Files paragraphs whose patterns all match something,
each with its copyright and licence, and every licence they name written out once, or pointed
to in the system's common licences.

    copyright_test.py SOURCE_FOLDER
"""

import fnmatch
import os
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# The package's own files, which the Files paragraphs may name besides the source tree's.
INSTALLED = [
    "usr/games/zarn",
    "usr/games/zarn-sim",
    "usr/games/zarn-server",
    "usr/share/metainfo/org.zarn.Zarn.metainfo.xml",
] + [
    f"usr/share/zarn/zarn.pc{n}" for n in range(1, 8)
]


def paragraphs(text):
    """Each paragraph as a dict of field to value, continuation lines kept."""
    out = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = {}
        name = None
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                if name is None:
                    raise ValueError(f"a continuation line opens a paragraph: {line!r}")
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                if not _:
                    raise ValueError(f"no field: {line!r}")
                if name in fields:
                    raise ValueError(f"{name} twice in one paragraph")
                fields[name] = value.strip()
        out.append(fields)
    return out


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for f in files:
            yield os.path.relpath(os.path.join(folder, f), root)


def problems(root):
    found = []
    with open(os.path.join(root, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    if "GNU GENERAL PUBLIC LICENSE" not in licence or "Version 3, 29 June 2007" not in licence:
        found.append("LICENSE is not the GNU GPL version 3")
    with open(os.path.join(root, "packaging", "copyright"), encoding="utf-8") as f:
        parts = paragraphs(f.read())
    header, rest = parts[0], parts[1:]
    if header.get("Format") != FORMAT:
        found.append(f"the header's Format is {header.get('Format')!r}")
    if "Upstream-Name" not in header:
        found.append("the header names no Upstream-Name")
    files = [p for p in rest if "Files" in p]
    standalone = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p}
    if not files or files[0]["Files"] != "*":
        found.append("the first Files paragraph is not Files: *")
    known = list(source_files(root)) + INSTALLED
    named = set()
    for p in files:
        for field in ("Copyright", "License"):
            if not p.get(field):
                found.append(f"Files: {p['Files']} has no {field}")
        for pattern in p["Files"].split():
            if not fnmatch.filter(known, pattern):
                found.append(f"Files: {pattern} matches nothing")
        for name in re.split(r"\s+(?:and|or)\s+", p.get("License", "").split("\n")[0]):
            named.add(name)
    for name in sorted(named):
        text = standalone.get(name)
        if text is None or "\n" not in text:
            found.append(f"the licence {name} is named but not written out")
            continue
        common = re.search(r'"(/usr/share/common-licenses/[^"]+)"', text)
        if common and not os.path.exists(common.group(1)):
            found.append(f"{name} points to {common.group(1)}, which is missing")
    for name in sorted(set(standalone) - named):
        found.append(f"the licence {name} is written out but no Files paragraph names it")
    return found


def main():
    found = problems(sys.argv[1])
    for problem in found:
        print("FAIL:", problem)
    if not found:
        print("copyright: all in order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
