"""A worker's private copy of the source tree, its own build folder, and one mutant's trial in it.

The real tree is only ever read: every fault is planted in the copy, and the copy's file is put
back as soon as the trial ends (and again, from the real tree, at the start of every run, so a
run killed outright heals on the next one). Files are written with a fresh time stamp, never the
original's: an older stamp would let ninja keep the mutated object file.
"""

import hashlib
import json
import os
import re
import signal
import subprocess
import threading
import time

# Processes of ours still running, so that Ctrl-C can end their whole groups.
_running = set()
_running_lock = threading.Lock()
_stopped = threading.Event()


def stop_all_running():
    """Ends every build and suite of ours, and lets no new one start."""
    with _running_lock:
        _stopped.set()
        groups = [process.pid for process in _running]
    for group in groups:
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass


def stopped():
    return _stopped.is_set()


def run(command, cwd, timeout_seconds, env=None):
    """Runs a command in its own process group; (exit code or None on timeout, output)."""
    with _running_lock:
        if _stopped.is_set():
            return None, "stopped"
        process = subprocess.Popen(
            command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            start_new_session=True)
        _running.add(process)
    try:
        output, _ = process.communicate(timeout=timeout_seconds)
        return process.returncode, output.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        return None, output.decode(errors="replace")
    finally:
        with _running_lock:
            _running.discard(process)


def test_key(name):
    """A test's name without what gtest prints of its parameter: the bytes of an object, which
    differ from build to build."""
    return name.split("  # GetParam() = ")[0]


def source_files(root):
    """Every file git knows or would add (tracked, plus new ones not ignored), as in the tree."""
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
        cwd=root, check=True, stdout=subprocess.PIPE).stdout.decode()
    return sorted(name for name in listed.split("\0") if name and os.path.isfile(os.path.join(root, name)))


def write_fresh(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)
    now = time.time_ns()
    os.utime(path, ns=(now, now))


def read(path):
    with open(path, "rb") as file:
        return file.read()


_FAILED_TEST = re.compile(r"^\s*\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception|[^)]*)\)", re.M)


class Workspace:
    def __init__(self, root, folder, build_jobs, test_jobs, exclude_tests, sanitize=False,
                 include_tests=None, coverage=False):
        self.root = root
        self.folder = folder
        self.tree = os.path.join(folder, "tree")
        self.build = os.path.join(self.tree, "build")
        self.build_jobs = build_jobs
        self.test_jobs = test_jobs
        self.exclude_tests = exclude_tests
        self.sanitize = sanitize
        self.include_tests = include_tests
        self.coverage = coverage
        self.test_seconds = {}
        self.recent_killers = []
        self.suite_seconds = 0.0
        self.fingerprint = ""
        self.test_numbers = {}
        self.products = None

    # The copy -------------------------------------------------------------------------------
    def sync(self, files):
        """Makes the copy equal to the real tree, writing only the files that differ."""
        wanted = set(files)
        fingerprint = hashlib.sha256()
        for name in files:
            source = os.path.join(self.root, name)
            target = os.path.join(self.tree, name)
            if not os.path.isfile(source):
                wanted.discard(name)  # gone from the real tree since the list was made
                continue
            data = read(source)
            fingerprint.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
            if not os.path.exists(target) or read(target) != data:
                write_fresh(target, data)
        for folder, subfolders, names in os.walk(self.tree):
            relative = os.path.relpath(folder, self.tree)
            if relative == ".":
                subfolders[:] = [d for d in subfolders if d != "build" and d != ".git"]
            for name in names:
                path = os.path.normpath(os.path.join(relative, name))
                if path not in wanted:
                    os.remove(os.path.join(folder, name))
        self.fingerprint = fingerprint.hexdigest()

    def restore(self, path):
        original = read(os.path.join(self.root, path))
        target = os.path.join(self.tree, path)
        if read(target) != original:
            write_fresh(target, original)

    # Build and suite ------------------------------------------------------------------------
    def configure(self):
        if os.path.exists(os.path.join(self.build, "build.ninja")) and not self._coverage_lacks_exit_dump():
            return 0, ""
        # Warnings stay on but are not errors: a removed call that leaves a variable unused is
        # still a fault to run the tests against.
        command = ["cmake", "-S", self.tree, "-B", self.build, "-G", "Ninja", "-DZARN_WERROR=OFF",
                   "-DZARN_BENCH=OFF"]
        if self.coverage:
            # Unoptimised, so that every line keeps its own counter; atomic counters, since the
            # window and the server count from several threads.
            flags = "--coverage -fprofile-update=atomic"
            import coverage  # noqa: PLC0415 - coverage imports this module
            linking = "--coverage " + coverage.exit_dump_flags(self.folder)
            command += ["-DCMAKE_BUILD_TYPE=Debug", f"-DCMAKE_CXX_FLAGS={flags}", f"-DCMAKE_C_FLAGS={flags}",
                        f"-DCMAKE_EXE_LINKER_FLAGS={linking}", "-DCMAKE_SHARED_LINKER_FLAGS=--coverage"]
        elif self.sanitize:
            # As the sanitizer preset builds: a fault that only reads or writes out of bounds
            # shows there and nowhere else.
            flags = "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
            command += ["-DCMAKE_BUILD_TYPE=Debug", f"-DCMAKE_CXX_FLAGS={flags}",
                        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"]
        else:
            command += ["-DCMAKE_BUILD_TYPE=RelWithDebInfo"]
        return run(command, self.tree, 600)

    def _coverage_lacks_exit_dump(self):
        """A coverage build configured before programs ending with _Exit wrote their counts."""
        if not self.coverage:
            return False
        try:
            with open(os.path.join(self.build, "CMakeCache.txt")) as file:
                return "--wrap=_Exit" not in file.read()
        except OSError:
            return True

    def compile(self, timeout_seconds):
        return run(["cmake", "--build", self.build, "-j", str(self.build_jobs)], self.tree, timeout_seconds)

    def _write_test_order(self):
        """Fastest tests first: ctest runs the costliest first and last run's failures before all."""
        temporary = os.path.join(self.build, "Testing", "Temporary")
        os.makedirs(temporary, exist_ok=True)
        with open(os.path.join(temporary, "CTestCostData.txt"), "w") as file:
            for name, seconds in self.test_seconds.items():
                file.write(f"{name} 1 {1000.0 / (seconds + 0.001):.6f}\n")
            file.write("---\n")
            for name in self.recent_killers:
                file.write(name + "\n")

    def _ctest(self, timeout_seconds, stop_on_failure, tests=None):
        """The suite, or (tests: names) only those tests, by their numbers: a list of names
        would make a pattern too long for ctest."""
        command = ["ctest", "--test-dir", self.build, "-j", str(self.test_jobs)]
        if stop_on_failure:
            command.append("--stop-on-failure")
        if tests is not None:
            numbers = self.numbers_of(tests)
            chosen = os.path.join(self.folder, "chosen-tests")
            with open(chosen, "w") as file:
                file.write("0,0,0," + ",".join(str(n) for n in numbers) + "\n")
            command += ["-I", chosen]
        else:
            if self.exclude_tests:
                command += ["-E", self.exclude_tests]
            if self.include_tests:
                command += ["-R", self.include_tests]
        return run(command, self.tree, timeout_seconds)

    def numbers_of(self, tests):
        """ctest's numbers of these tests in this build (in the order ctest lists them)."""
        if not self.test_numbers:
            listed = subprocess.run(["ctest", "--test-dir", self.build, "--show-only=json-v1"], check=True,
                                    stdout=subprocess.PIPE).stdout
            self.test_numbers = {test_key(test["name"]): number
                                 for number, test in enumerate(json.loads(listed)["tests"], 1)}
        missing = [name for name in tests if test_key(name) not in self.test_numbers]
        if missing:
            raise RuntimeError(f"tests not in {self.build}: {', '.join(missing[:5])}")
        return sorted(self.test_numbers[test_key(name)] for name in tests)

    # What the build makes by running programs (the data, the icons, the screenshots that
    # zarn-sim takes): a mutant that changes them can fail tests that run none of its code.
    PRODUCT_FOLDERS = ("data", "icons", "screenshots")

    def product_digest(self):
        digest = hashlib.sha256()
        for name in self.PRODUCT_FOLDERS:
            top = os.path.join(self.build, name)
            for folder, subfolders, files in os.walk(top):
                subfolders.sort()
                for file in sorted(files):
                    path = os.path.join(folder, file)
                    digest.update(os.path.relpath(path, self.build).encode() + b"\0" + read(path))
        return digest.hexdigest()

    def _baseline_file(self):
        return os.path.join(self.folder, "baseline.json")

    def load_baseline(self):
        """The times of an earlier clean run of this very tree, if there is one."""
        try:
            with open(self._baseline_file()) as file:
                saved = json.load(file)
        except (OSError, ValueError):
            return False
        if (saved.get("fingerprint") != self.fingerprint or saved.get("exclude") != self.exclude_tests
                or saved.get("include") != self.include_tests):
            return False
        self.test_seconds = saved["tests"]
        self.suite_seconds = saved["suite_seconds"]
        return True

    def baseline(self):
        """Runs the whole suite once on the real code; it must pass, and its times set the order."""
        cost_file = os.path.join(self.build, "Testing", "Temporary", "CTestCostData.txt")
        if os.path.exists(cost_file):
            os.remove(cost_file)
        started = time.monotonic()
        code, output = self._ctest(3600, stop_on_failure=False)
        self.suite_seconds = time.monotonic() - started
        if code != 0:
            return False, output
        with open(cost_file) as file:
            for line in file:
                if line.strip() == "---":
                    break
                parts = line.rstrip("\n").rsplit(" ", 2)  # a name may hold spaces
                if len(parts) == 3:
                    self.test_seconds[test_key(parts[0])] = float(parts[2])
        with open(self._baseline_file(), "w") as file:
            json.dump({"fingerprint": self.fingerprint, "exclude": self.exclude_tests,
                       "include": self.include_tests,
                       "suite_seconds": self.suite_seconds, "tests": self.test_seconds}, file)
        return True, output

    def trial(self, mutant, build_timeout_seconds, test_timeout_seconds, tests=None, suite_timeout_seconds=None):
        """Plants the mutant, builds, runs the suite (or only tests, a list of names), puts the
        file back: (outcome, detail, widened). widened: the build made other data, screenshots
        or icons than the real code's, so the whole suite ran instead of the tests chosen."""
        target = os.path.join(self.tree, mutant.path)
        original = read(os.path.join(self.root, mutant.path))
        try:
            mutated = mutant.apply(original.decode()).encode()
            write_fresh(target, mutated)
            code, output = self.compile(build_timeout_seconds)
            if code is None:
                return "did-not-build", "the build did not end in time", False
            if code != 0:
                if not _compile_failed(output):
                    # It compiled and linked, and then a program the build runs (zarn-sim taking
                    # the screenshots, the tests' own listing) failed: the fault was seen.
                    return "killed", "in the build: " + _failed_step(output), False
                return "did-not-build", _first_error(output), False
            widened = False
            if tests is not None and self.products is not None and self.product_digest() != self.products:
                tests, widened = None, True
                test_timeout_seconds = suite_timeout_seconds or test_timeout_seconds
            self._write_test_order()
            code, output = self._ctest(test_timeout_seconds, stop_on_failure=True, tests=tests)
            if code is None:
                return "killed", "timeout", widened
            if code == 0:
                return "survived", "", widened
            failed = [match.group(1) for match in _FAILED_TEST.finditer(output)]
            if failed:
                self.recent_killers = ([failed[0]] + [n for n in self.recent_killers if n != failed[0]])[:4]
                return "killed", failed[0], widened
            lines = output.strip().splitlines()
            return "killed", "ctest failed: " + (lines[-1] if lines else ""), widened
        finally:
            if read(target) != original:
                write_fresh(target, original)


def _compile_failed(output):
    return any("error:" in line or "undefined reference" in line for line in output.splitlines())


def _failed_step(output):
    for line in output.splitlines():
        if line.startswith("FAILED: "):
            return line[len("FAILED: "):].strip()[:200]
    return "a step failed"


def _first_error(output):
    for line in output.splitlines():
        if "error:" in line:
            return line.strip()[:300]
    lines = [line for line in output.strip().splitlines() if line.strip()]
    return lines[-1][:300] if lines else "build failed"
