#!/usr/bin/env python3
"""Mutation testing: plants one small fault at a time in the C++ sources, builds, runs the suite.

Usage: scripts/mutate [options] [PATH...]   (files or folders under the source root; default: the
program's code and the machine it runs on, src/shell src/game src/graphics src/sound src/platform
src/machine).

Each mutant ends as killed (a test failed, or the tests ran past their time: a hang), survived (the
tests passed with the fault in place: a test is missing) or did-not-build (not a kill).

Which tests judge a mutant: by default only those that can see it, from a map of which tests
run which lines (made once from a --coverage build under build-mutate/coverage, every test run
alone; made again whenever the sources change):
  covered    a line some test ran: the tests that ran it;
  unreached  a line gcov counts that no test ran: survived, "no test reaches it", not built;
  file       a line gcov does not count (a declaration, a constant, a table, a constexpr
             function's body) in a .cpp that gives no data to other files: every test that
             ran any line of that file;
  suite      the same in a header, or in a .cpp whose object defines data others read: the
             whole suite. The whole suite runs too when a mutant changes what the build itself
             makes (the data, the icons, the screenshots zarn-sim takes while building).
Tests that run none of the sources (checks that read them as text) are added to every choice.
--all-tests runs the whole suite for every mutant, as before; results.jsonl says for each
mutant which choice it had ("selection") and how many tests ran ("tests").
Results go to build-mutate/report/ (results.jsonl, survivors.txt, did_not_build.txt,
summary.txt); the workers' private copies and builds live in build-mutate/w1, w2, ...
(build-mutate-sanitize/ with --sanitize).
"""

import argparse
import hashlib
import os
import queue
import random
import re
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import coverage  # noqa: E402
import mutants as mutant_finder  # noqa: E402
import report as run_report  # noqa: E402
import workspace  # noqa: E402

DEFAULT_PATHS = ["src/shell", "src/game", "src/graphics", "src/sound", "src/platform", "src/machine"]
SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="scripts/mutate", description=__doc__.split("\n", 2)[2],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="*", metavar="PATH")
    parser.add_argument("--list", action="store_true", help="show the mutants and stop")
    parser.add_argument("-j", "--workers", type=int, default=1, help="workers at once (each its own copy)")
    parser.add_argument("--build-jobs", type=int, default=2, help="compile jobs of each worker")
    parser.add_argument("--test-jobs", type=int, default=2, help="ctest -j of each worker")
    parser.add_argument("--sample", type=int, metavar="N", help="only N mutants, the same N every time")
    parser.add_argument("--seed", type=int, default=1, help="which N mutants --sample picks")
    parser.add_argument("--lines", metavar="A-B", help="only mutants on lines A to B")
    parser.add_argument("--kinds", metavar="K,K", help="only these kinds: " + ",".join(mutant_finder.KINDS))
    parser.add_argument("--only", metavar="FILE",
                        help="only the mutants whose ids begin the lines of FILE (a survivors.txt, say)")
    parser.add_argument("--exclude-tests", metavar="REGEX", help="ctest -E: tests not to run")
    parser.add_argument("--include-tests", metavar="REGEX", help="ctest -R: only these tests")
    parser.add_argument("--all-tests", action="store_true",
                        help="the whole suite for every mutant, not the tests that reach its line")
    parser.add_argument("--coverage-jobs", type=int, default=4, help="tests at once while making the map")
    parser.add_argument("--coverage-dir", metavar="DIR",
                        help="the coverage build and its map (default WORK/coverage; runs may share one)")
    parser.add_argument("--timeout", type=float, metavar="SECONDS",
                        help="the suite's time for one mutant (default: 3 x the first run + 30 s)")
    parser.add_argument("--sanitize", action="store_true",
                        help="build the copies with AddressSanitizer and UndefinedBehaviorSanitizer")
    parser.add_argument("--out", metavar="DIR", help="the report folder (default build-mutate/report)")
    parser.add_argument("--work", metavar="DIR", help="the workers' folder (default build-mutate)")
    return parser.parse_args(argv)


def chosen_files(root, paths, files):
    chosen = []
    for path in paths or DEFAULT_PATHS:
        path = os.path.normpath(os.path.relpath(os.path.abspath(path), root)) if os.path.isabs(path) else os.path.normpath(path)
        matched = [name for name in files if (name == path or name.startswith(path.rstrip("/") + "/"))]
        if not matched:
            sys.exit(f"mutate: no source file under {path}")
        chosen += [name for name in matched if name.endswith(SOURCE_ENDINGS)]
    return sorted(set(chosen))


def find_mutants(root, names, arguments):
    found = []
    for name in names:
        with open(os.path.join(root, name), encoding="utf-8") as file:
            found += mutant_finder.mutants_of_file(name, file.read())
    if arguments.lines:
        first, _, last = arguments.lines.partition("-")
        first, last = int(first), int(last or first)
        found = [m for m in found if first <= m.line <= last]
    if arguments.kinds:
        kinds = set(arguments.kinds.split(","))
        unknown = kinds - set(mutant_finder.KINDS)
        if unknown:
            sys.exit(f"mutate: unknown kind {', '.join(sorted(unknown))}")
        found = [m for m in found if m.kind in kinds]
    if arguments.only:
        with open(arguments.only) as file:
            wanted = {line.split()[0] for line in file if line.strip() and not line[0] in "-+ "}
        found = [m for m in found if m.ident in wanted]
    # Sources first, headers last: a header's mutant rebuilds every file that includes it.
    found.sort(key=lambda m: (coverage.is_header(m.path),) + mutant_finder.sort_key(m))
    if arguments.sample is not None and arguments.sample < len(found):
        # Drawn from the plain order, so that a sample is the same whatever the order of the run.
        drawn = set(random.Random(arguments.seed).sample(sorted(found, key=mutant_finder.sort_key), arguments.sample))
        found = [m for m in found if m in drawn]
    return found


def build_copy(space, files):
    space.sync(files)
    code, output = space.configure()
    if code != 0:
        return f"configure failed in {space.tree}:\n{output[-3000:]}"
    code, output = space.compile(7200)
    if code != 0:
        return f"the real code does not build in {space.tree}:\n{output[-3000:]}"
    space.products = space.product_digest()
    return None


def map_fingerprint(root, files):
    """The sources the map was made from: every file but this tool's own and its tests' (they
    run none of the sources, so editing the tool leaves the map as it was)."""
    digest = hashlib.sha256()
    for name in files:
        if name.startswith(("tools/mutate/", "tests/tools/mutate_")):
            continue
        with open(os.path.join(root, name), "rb") as file:
            digest.update(name.encode() + b"\0" + hashlib.sha256(file.read()).digest())
    return digest.hexdigest()


def prepare_map(root, folder, files, jobs):
    """The map of which tests run which lines: the one kept, if the sources are the same."""
    # A map kept for these very sources needs no coverage build: it may have been copied from
    # another run's folder, which is then never written to.
    kept = os.path.join(folder, "map.json")
    fingerprint = map_fingerprint(root, files)
    found = coverage.load(kept, fingerprint)
    if found:
        print("mutate: the coverage map of these sources is kept from an earlier run", flush=True)
        return found, None
    space = workspace.Workspace(root, folder, jobs, jobs, None, coverage=True)
    error = build_copy(space, files)
    if error:
        return None, error
    print("mutate: making the coverage map (every test alone, in the --coverage build)", flush=True)
    made, failed = coverage.make_map(space.build, space.tree, fingerprint, jobs,
                                     log=lambda text: print("mutate: " + text, flush=True))
    if failed:
        # A test that fails in the unoptimised build still counted what it ran before it
        # failed; it is chosen as usual, and judged in the workers' own builds.
        print(f"mutate: {len(failed)} tests failed in the coverage build: {', '.join(failed[:8])}", flush=True)
    coverage.save(made, kept)
    return made, None


def choose_tests(found_map, mutant, compile_time, arguments):
    """The tests for one mutant (see the help), with --include-tests/--exclude-tests on top."""
    if found_map is None:
        return coverage.Selection("all-tests", None)
    if mutant.path not in compile_time:
        with open(mutant.path, encoding="utf-8") as file:
            compile_time[mutant.path] = coverage.unmapped_lines(file.read())
    chosen = found_map.select(mutant.path, mutant.line, len(mutant.before), compile_time[mutant.path])
    if chosen.tests is None or not (arguments.include_tests or arguments.exclude_tests):
        return chosen
    kept = [name for name in chosen.tests
            if (not arguments.include_tests or re.search(arguments.include_tests, name))
            and not (arguments.exclude_tests and re.search(arguments.exclude_tests, name))]
    if not kept and chosen.how != "unreached":
        return coverage.Selection("unreached", [])
    return coverage.Selection(chosen.how, kept)


def judge(space, mutant, selection, timeout, suite_timeout):
    """One mutant's outcome: (outcome, detail, widened). A mutant no test reaches is not built."""
    if selection.how == "unreached":
        return "survived", "no test reaches it", False
    if selection.tests is None:
        limit = suite_timeout
    else:
        # Three times what the chosen tests took on the real code: past that, a hang.
        times = [space.test_seconds.get(workspace.test_key(name), 10.0) for name in selection.tests] or [0.0]
        limit = timeout or 3 * (sum(times) / space.test_jobs + max(times)) + 30
    return space.trial(mutant, 900, limit, selection.tests, suite_timeout)


def prepare(space, files):
    error = build_copy(space, files)
    if error:
        return error
    if space.load_baseline():
        return None  # the same tree passed the suite on an earlier run
    passed, output = space.baseline()
    if not passed:
        passed, output = space.baseline()  # once more, in case the machine was busy
    if not passed:
        return f"the suite fails on the real code in {space.tree}:\n{output[-3000:]}"
    return None


def main(argv):
    arguments = parse_arguments(argv)
    root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    os.chdir(root)
    files = workspace.source_files(root)
    names = chosen_files(root, arguments.paths, files)
    found = find_mutants(root, names, arguments)

    if arguments.list:
        for number, mutant in enumerate(found, 1):
            print(f"#{number} {mutant.ident}\n{mutant.diff()}\n")
        print(f"{len(found)} mutants in {len(names)} files")
        return 0
    if not found:
        print("no mutants")
        return 0

    default_work = "build-mutate-sanitize" if arguments.sanitize else "build-mutate"
    work = os.path.abspath(arguments.work or os.path.join(root, default_work))
    out = os.path.abspath(arguments.out or os.path.join(work, "report"))
    spaces = [
        workspace.Workspace(root, os.path.join(work, f"w{i + 1}"), arguments.build_jobs, arguments.test_jobs,
                            arguments.exclude_tests, arguments.sanitize, arguments.include_tests)
        for i in range(max(1, arguments.workers))
    ]

    # Ctrl-C, a hang-up or a kill: stop the builds and suites, put every copy back.
    stopping = threading.Event()

    def stop(signum, _frame):
        first = not stopping.is_set()
        stopping.set()
        workspace.stop_all_running()
        if first:  # a second Ctrl-C must not cut short the putting back
            raise KeyboardInterrupt

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop)

    results = run_report.Report(out)
    pending = queue.Queue()
    for mutant in found:
        pending.put(mutant)
    finished = [0]
    lock = threading.Lock()
    errors = []
    chosen_by = "the whole suite for each" if arguments.all_tests else "the tests that reach each"
    print(f"mutate: {len(found)} mutants in {len(names)} files, {len(spaces)} workers, {chosen_by}; "
          "preparing the copies", flush=True)

    # The map is made beside the workers' builds; the first worker's clean run of the suite
    # stands for all (the copies are the same tree), and none starts a trial before both.
    found_map = [None]
    map_ready = threading.Event()
    baseline_ready = threading.Event()
    compile_time = {}

    def make_map():
        try:
            if not arguments.all_tests:
                folder = os.path.abspath(arguments.coverage_dir or os.path.join(work, "coverage"))
                made, error = prepare_map(root, folder, files, arguments.coverage_jobs)
                if error:
                    errors.append(error)
                    stopping.set()
                found_map[0] = made
        except Exception as error:  # noqa: BLE001
            errors.append(f"coverage map: {error!r}")
            stopping.set()
        finally:
            map_ready.set()

    def note(mutant, outcome, detail, seconds, selection, widened=False):
        how = "suite, for the build's files" if widened else selection.how
        count = None if selection.tests is None or widened else len(selection.tests)
        results.add(mutant, outcome, detail, seconds, how, count)
        with lock:
            finished[0] += 1
            shown = f" ({detail})" if detail and outcome != "survived" else ""
            reach = "" if how == "all-tests" else f" [{how}{'' if count is None else f' {count}'}]"
            print(f"[{finished[0]}/{len(found)}] {outcome:13} {mutant.path}:{mutant.line} {mutant.kind}"
                  f"{shown}{reach} {seconds:.0f} s", flush=True)
            if outcome == "survived":
                print(mutant.diff(), flush=True)

    def worker(space, first):
        try:
            if first:
                try:
                    error = prepare(space, files)
                finally:
                    baseline_ready.set()
            else:
                error = build_copy(space, files)
            if error:
                errors.append(error)
                stopping.set()
                return
            map_ready.wait()
            if not first:
                if found_map[0] is not None and not baseline_ready.is_set():
                    # Until the first worker's clean run ends: the times of the unoptimised
                    # coverage run, longer than these builds' (a run that fails stops all).
                    space.test_seconds = {workspace.test_key(n): t for n, t in found_map[0].seconds.items()}
                    space.suite_seconds = 3 * sum(space.test_seconds.values()) / space.test_jobs
                else:
                    baseline_ready.wait()
                    space.test_seconds = dict(spaces[0].test_seconds)
                    space.suite_seconds = spaces[0].suite_seconds
            suite_timeout = arguments.timeout or 3 * space.suite_seconds + 30
            while not stopping.is_set():
                try:
                    mutant = pending.get_nowait()
                except queue.Empty:
                    return
                selection = choose_tests(found_map[0], mutant, compile_time, arguments)
                started = time.monotonic()
                outcome, detail, widened = judge(space, mutant, selection, arguments.timeout, suite_timeout)
                if stopping.is_set():
                    return  # an interrupted trial proves nothing
                note(mutant, outcome, detail, time.monotonic() - started, selection, widened)
        except Exception as error:  # noqa: BLE001 - a worker's crash must not leave the others running
            errors.append(f"{space.folder}: {error!r}")
            stopping.set()
        finally:
            baseline_ready.set()

    map_thread = threading.Thread(target=make_map, daemon=True)
    map_thread.start()
    threads = [threading.Thread(target=worker, args=(space, i == 0), daemon=True) for i, space in enumerate(spaces)]
    for thread in threads:
        thread.start()
    interrupted = False
    try:
        while any(thread.is_alive() for thread in threads):
            for thread in threads:
                thread.join(timeout=0.5)
    except KeyboardInterrupt:
        interrupted = True
        stopping.set()
        workspace.stop_all_running()
        for thread in threads:
            thread.join(timeout=30)
    finally:
        # Whatever happened, every copy ends equal to the real tree (as it is now: a merge may
        # have added or removed files while the run went on).
        text = results.close()
        files = workspace.source_files(root)
        for space in spaces:
            if os.path.isdir(space.tree):
                space.sync(files)

    print()
    print(text, end="")
    print(f"report: {out}/summary.txt, survivors.txt, did_not_build.txt, results.jsonl")
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    if interrupted:
        print("mutate: interrupted; the results so far are in the report", file=sys.stderr)
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
