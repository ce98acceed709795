"""Which tests run which source lines: a map made once from a --coverage build, and the tests a
mutant needs to be judged by.

The map is made by running every ctest test on its own, each with its own GCOV_PREFIX, so that
the programs a test starts (zarn, zarn-sim, zarn-server) count for that test too; gcov then
reads each test's counters back. It is kept beside the coverage build, keyed by the source tree's
fingerprint, and made again when the tree changes.

Choosing a mutant's tests (select):
- a line gcov counts, and some test ran it: the tests that ran it (for a swap or a call over
  several lines, the tests that ran any of them);
- a line gcov counts but no test ran: none, and the mutant survives without being built ("no
  test reaches it");
- a line gcov does not count (a declaration, a constant, a default member value, a table row,
  the inside of a constexpr function that the compiler may have worked out itself), in a .cpp
  whose object file gives no data to other files: every test that ran any line of that file;
- the same in a header, or in a .cpp that gives data to others (a table read elsewhere): the
  whole suite, since what it changes can be used anywhere.
Tests that ran no line of the sources at all (checks that read the sources or the built files
as text), and tests that failed in the coverage build (what they ran is not known: a program
they started may have been ended before it wrote its counts), are added to every choice. A
program ended by SIGKILL writes no counts: a test that kills one it needs counted must let it
end by itself. Where a mutant's build changes the files the build itself
makes (the data, the icons, the screenshots zarn-sim takes at build time), the caller runs the
whole suite instead, since the tests that read those files run none of the code that made them.
"""

import concurrent.futures
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time

import mutants
import workspace

MAP_VERSION = 2  # 2: the counts of programs that end with _Exit are in

# A function the compiler may evaluate while compiling: its lines can matter with a count of 0.
_COMPILE_TIME = re.compile(r"\b(constexpr|consteval)\b")


class Interrupted(Exception):
    pass


class Selection:
    """The tests for one mutant: how they were chosen, and their names (None: the whole suite)."""

    def __init__(self, how, tests):
        self.how = how  # "covered", "file", "suite", "unreached" or "all-tests"
        self.tests = tests

    def __repr__(self):
        return f"Selection({self.how!r}, {self.tests!r})"


class CoverageMap:
    """tests: the names, in ctest's order; lines[path][line] = set index (only lines gcov counts);
    sets: lists of test indices; always: the tests that ran no source line; gives_data: the .cpp
    files whose objects define data other files may read."""

    def __init__(self, tests, sets, lines, always, gives_data, seconds=None, fingerprint=""):
        self.tests = tests
        self.sets = [frozenset(s) for s in sets]
        self.lines = lines
        self.always = frozenset(always)
        self.gives_data = set(gives_data)
        self.seconds = seconds or {}
        self.fingerprint = fingerprint
        self._reached = {}

    # Saving ---------------------------------------------------------------------------------
    def to_json(self):
        return {
            "version": MAP_VERSION, "fingerprint": self.fingerprint, "tests": self.tests,
            "seconds": self.seconds, "sets": [sorted(s) for s in self.sets],
            "lines": {path: {str(n): i for n, i in lines.items()} for path, lines in self.lines.items()},
            "always": sorted(self.always), "gives_data": sorted(self.gives_data),
        }

    @staticmethod
    def from_json(data):
        lines = {path: {int(n): i for n, i in entries.items()} for path, entries in data["lines"].items()}
        return CoverageMap(data["tests"], data["sets"], lines, data["always"], data["gives_data"],
                           data.get("seconds"), data.get("fingerprint", ""))

    # Choosing -------------------------------------------------------------------------------
    def reached_in_file(self, path):
        if path not in self._reached:
            found = set()
            for index in set(self.lines.get(path, {}).values()):
                found |= self.sets[index]
            self._reached[path] = frozenset(found)
        return self._reached[path]

    def select(self, path, first_line, line_count, unmapped=frozenset()):
        """The tests for a mutant on lines first_line .. first_line + line_count - 1 of path;
        unmapped: the lines whose counts are not to be trusted (unmapped_lines)."""
        counted = self.lines.get(path, {})
        wanted = range(first_line, first_line + line_count)
        uncounted = [n for n in wanted if n not in counted or n in unmapped]
        if uncounted:
            if is_header(path) or path in self.gives_data:
                return Selection("suite", None)
            return Selection("file", self._names(self.reached_in_file(path) | self.always))
        ran = set()
        for n in wanted:
            ran |= self.sets[counted[n]]
        if not ran:
            return Selection("unreached", [])
        return Selection("covered", self._names(ran | self.always))

    def _names(self, indices):
        return [self.tests[i] for i in sorted(indices)]


def exit_dump_flags(folder):
    """The linker flags that make a program ending with _Exit write its counts (exit_dump.c),
    its object made in folder; without them the window's lines would count as reached by none."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exit_dump.c")
    made = os.path.join(folder, "exit_dump.o")
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["cc", "-c", "-O0", source, "-o", made], check=True)
    return f"-Wl,--wrap=_Exit {made}"


def is_header(path):
    return path.endswith((".h", ".hpp", ".hh", ".inl"))


def unmapped_lines(text):
    """The lines whose count cannot stand for who uses them: outside every function body (a
    declaration, a default member value, a table: the compiler may use them with no count at
    all) and in constexpr and consteval functions (the compiler may have worked them out)."""
    return outside_functions(text) | compile_time_lines(text)


_SCOPE_WORD = re.compile(r"\b(class|struct|union|enum|namespace|extern)\b")
_FUNCTION_HEAD = re.compile(r"\)\s*(?:const|noexcept|override|final|mutable|volatile|&|&&|->\s*[\w:<>,\s*&]+|\s)*$")


def outside_functions(text):
    """The line numbers (1-based) that no function body touches."""
    codes = mutants.code_only(text.split("\n"))
    stack = []  # for each open brace: whether it is a function's body (or within one)
    since = ""  # the code since the last ; { or }, to tell what a brace opens
    outside = set()
    for number, code in enumerate(codes, 1):
        if code.strip().startswith("#"):
            if not (stack and stack[-1]):
                outside.add(number)
            continue
        touched = bool(stack and stack[-1])
        for character in code:
            if character == "{":
                if stack and stack[-1]:
                    stack.append(True)
                elif _SCOPE_WORD.search(since) and not _FUNCTION_HEAD.search(since.rstrip()):
                    stack.append(False)
                else:
                    stack.append(bool(_FUNCTION_HEAD.search(since.rstrip())) and "=" not in since.split("(")[0])
                touched = touched or stack[-1]
                since = ""
            elif character == "}":
                if stack:
                    stack.pop()
                since = ""
            elif character == ";":
                since = ""
            else:
                since += character
        if not touched:
            outside.add(number)
    return frozenset(outside)


def compile_time_lines(text):
    """The lines of constexpr and consteval function bodies: counted only when run, but the
    compiler may have used them with no run at all."""
    lines = text.split("\n")
    found = set()
    index = 0
    while index < len(lines):
        code = lines[index].split("//")[0]
        head = code.split("(")[0]
        if (_COMPILE_TIME.search(head) and "(" in code and "=" not in head
                and not re.search(r"\bif\s+constexpr\b", code)):
            depth, opened, end = 0, False, index
            for end in range(index, min(index + 400, len(lines))):
                body = lines[end].split("//")[0]
                depth += body.count("{") - body.count("}")
                opened = opened or "{" in body
                if (opened and depth <= 0) or (not opened and ";" in body):
                    break
            if opened:
                found.update(range(index + 1, end + 2))
                index = end + 1
                continue
        index += 1
    return frozenset(found)


# Making the map -----------------------------------------------------------------------------
def ctest_tests(build):
    """[(name, command, working folder, environment list)] as ctest would run them."""
    output = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                            stdout=subprocess.PIPE).stdout
    tests = []
    for test in json.loads(output)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("DISABLED"):
            continue
        tests.append({
            "name": test["name"], "command": test["command"],
            "folder": properties.get("WORKING_DIRECTORY", build),
            "environment": properties.get("ENVIRONMENT", []),
            "timeout": float(properties.get("TIMEOUT", 1500)),
            "will_fail": bool(properties.get("WILL_FAIL")),
        })
    return tests


def _components(path):
    return len([part for part in os.path.abspath(path).split(os.sep) if part])


def _run_one(test, build, prefix):
    """Runs one test with its counters written under prefix; (seconds, passed)."""
    environment = dict(os.environ)
    for entry in test["environment"]:
        name, _, value = entry.partition("=")
        environment[name] = value
    environment["GCOV_PREFIX"] = prefix
    environment["GCOV_PREFIX_STRIP"] = str(_components(build))
    started = time.monotonic()
    try:
        code, _ = workspace.run(test["command"], test["folder"], test["timeout"], environment)
    except OSError:
        code = None
    passed = code is not None and ((code != 0) if test["will_fail"] else (code == 0))
    return time.monotonic() - started, passed


def _all_zero(path):
    """Whether a .gcda file holds no count above zero (gcc writes a negative length for a block
    of counters that are all zero); a file it cannot read counts as not zero."""
    try:
        with open(path, "rb") as file:
            data = file.read()
        position = 16  # magic, version, stamp, checksum
        while position + 8 <= len(data):
            tag, length = struct.unpack_from("<Ii", data, position)
            position += 8
            if tag in (_TAG_OBJECT_SUMMARY, _TAG_FUNCTION):
                position += length
            elif length >= 0:
                if any(data[position:position + length]):
                    return False
                position += length
        return not any(data[position:])  # the file ends with a zero word
    except (OSError, struct.error):
        return False


_TAG_FUNCTION = 0x01000000
_TAG_OBJECT_SUMMARY = 0xA1000000


def _gcov_lines(files, folder, tree):
    """{source path under src/: {line: count}} from gcov over files (.gcda, or .gcno alone)."""
    counts = {}
    # gcov reads several at once; a few hundred names keep well within a command line.
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        # --relative-only after the tree's prefix: no line of the system's headers is written.
        result = subprocess.run(["gcov", "--json-format", "--stdout", "--relative-only", "--source-prefix", tree]
                                + batch, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for text in result.stdout.decode(errors="replace").splitlines():
            text = text.strip()
            if not text.startswith("{"):
                continue
            for entry in json.loads(text).get("files", []):
                path = os.path.normpath(os.path.join(tree, entry["file"]))
                if not path.startswith(tree + os.sep):
                    continue
                path = os.path.relpath(path, tree)
                if not path.startswith("src" + os.sep):
                    continue
                lines = counts.setdefault(path, {})
                for line in entry.get("lines", []):
                    number = line["line_number"]
                    lines[number] = lines.get(number, 0) + line["count"]
    return counts


def _counted_lines(prefix, build, tree, note_files):
    """{source path under src/: {line: count}} from the counters under prefix; objects whose
    counts are all zero are left out (the lines they hold come from the map's structure)."""
    data_files = []
    for note in note_files:
        relative = os.path.relpath(note, build)
        data = os.path.join(prefix, relative[:-len(".gcno")] + ".gcda")
        if os.path.exists(data) and not _all_zero(data):
            link = data[:-len(".gcda")] + ".gcno"
            if not os.path.exists(link):
                os.symlink(note, link)
            data_files.append(data)
    return _gcov_lines(data_files, prefix, tree)


_NOT_DATA = ("__gcov", "_ZTV", "_ZTI", "_ZTS", "_ZGV", "__odr_asan")


def _objects_giving_data(build, tree):
    """The sources under src/ whose objects define data with outside linkage."""
    giving = set()
    try:
        with open(os.path.join(build, "compile_commands.json")) as file:
            commands = json.load(file)
    except (OSError, ValueError):
        return None
    for command in commands:
        source = os.path.relpath(os.path.normpath(command["file"]), tree)
        if not source.startswith("src/"):
            continue
        words = command.get("command", "").split()
        if "-o" not in words:
            continue
        obj = os.path.join(command["directory"], words[words.index("-o") + 1])
        result = subprocess.run(["nm", "--defined-only", obj], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for line in result.stdout.decode(errors="replace").splitlines():
            parts = line.split()
            # Strong data of its own; not the counters, vtables, type names and guards, nor the
            # weak copies of what headers define (an inline variable, a template's static).
            if len(parts) >= 3 and parts[1] in ("D", "R", "B") and not parts[2].startswith(_NOT_DATA):
                giving.add(source)
                break
    return giving


def make_map(build, tree, fingerprint, jobs, log=print):
    """Runs every test alone in the coverage build and gathers the map."""
    tests = ctest_tests(build)
    note_files = []
    for folder, _, names in os.walk(build):
        note_files += [os.path.join(folder, n) for n in names if n.endswith(".gcno")]
    # Every object, the tests' own too: an inline function of a source header may have been
    # kept from a test's object file, and its lines counted there. Only lines of src/ are kept.
    note_files = [n for n in note_files if "CompilerId" not in n]
    for stale in _gcda_files(build):
        os.remove(stale)  # left by the programs the build itself ran
    scratch = tempfile.mkdtemp(prefix="zarn-coverage-")
    # Every line gcov counts, from the notes alone (no counts: all zero).
    structure = os.path.join(scratch, "structure")
    for note in note_files:
        link = os.path.join(structure, os.path.relpath(note, build))
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(note, link)
    links = [os.path.join(structure, os.path.relpath(note, build)) for note in note_files]
    per_line = {path: {line: [] for line in entries}
                for path, entries in _gcov_lines(links, structure, tree).items()}
    sets, set_index, lines, always, seconds, failed = [], {}, {}, [], {}, []
    try:
        def one(number):
            test = tests[number]
            prefix = os.path.join(scratch, f"t{number}")
            os.makedirs(prefix)
            took, passed = _run_one(test, build, prefix)
            counts = _counted_lines(prefix, build, tree, note_files)
            shutil.rmtree(prefix, ignore_errors=True)
            return number, took, passed, counts

        done = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for number, took, passed, counts in pool.map(one, range(len(tests))):
                done += 1
                seconds[tests[number]["name"]] = round(took, 3)
                if not passed:
                    failed.append(tests[number]["name"])
                ran_any = False
                for path, entries in counts.items():
                    file_lines = per_line.setdefault(path, {})
                    for line, count in entries.items():
                        ran = file_lines.setdefault(line, [])
                        if count > 0:
                            ran.append(number)
                            ran_any = True
                # A test that failed may have ended the programs it started before they wrote
                # their counts (a window killed on a failed check): what it ran is not known,
                # so it runs for every mutant. So does one that ran no line of the sources.
                if not ran_any or not passed:
                    always.append(number)
                if done % 100 == 0 or done == len(tests):
                    log(f"coverage: {done}/{len(tests)} tests")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if workspace.stopped():
        raise Interrupted("the map was cut short")  # a part of a map must never be kept
    for path, entries in per_line.items():
        lines[path] = {}
        for line, ran in entries.items():
            key = tuple(sorted(ran))
            if key not in set_index:
                set_index[key] = len(sets)
                sets.append(list(key))
            lines[path][line] = set_index[key]
    giving = _objects_giving_data(build, tree)
    if giving is None:  # no way to tell: every .cpp counts as giving data
        giving = {path for path in lines if not is_header(path)}
    made = CoverageMap([t["name"] for t in tests], sets, lines, always, giving, seconds, fingerprint)
    return made, failed


def _gcda_files(build):
    for folder, _, names in os.walk(build):
        for name in names:
            if name.endswith(".gcda"):
                yield os.path.join(folder, name)


def load(path, fingerprint):
    try:
        with open(path) as file:
            data = json.load(file)
    except (OSError, ValueError):
        return None
    if data.get("version") != MAP_VERSION or data.get("fingerprint") != fingerprint:
        return None
    return CoverageMap.from_json(data)


def save(made, path):
    temporary = path + ".new"
    with open(temporary, "w") as file:
        json.dump(made.to_json(), file)
    os.replace(temporary, path)
