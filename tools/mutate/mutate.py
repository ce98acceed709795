#!/usr/bin/env python3
"""Mutation testing: plants one small fault at a time in the C++ sources, builds, runs the suite.

Usage: scripts/mutate [options] [PATH...]   (files or folders under the source root; default: the
program's code and the machine it runs on, src/shell src/game src/graphics src/sound src/platform
src/machine).

Each mutant ends as killed (a test failed, or the suite ran past its time: a hang), survived (the
whole suite passed with the fault in place: a test is missing) or did-not-build (not a kill).
Results go to build-mutate/report/ (results.jsonl, survivors.txt, did_not_build.txt,
summary.txt); the workers' private copies and builds live in build-mutate/w1, w2, ...
(build-mutate-sanitize/ with --sanitize).
"""

import argparse
import os
import queue
import random
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mutants as mutant_finder  # noqa: E402
import report as run_report  # noqa: E402
import workspace  # noqa: E402

DEFAULT_PATHS = ["src/shell", "src/game", "src/graphics", "src/sound", "src/platform", "src/machine"]
SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="scripts/mutate", description=__doc__.split("\n")[0])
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
    found.sort(key=mutant_finder.sort_key)
    if arguments.sample is not None and arguments.sample < len(found):
        found = sorted(random.Random(arguments.seed).sample(found, arguments.sample), key=mutant_finder.sort_key)
    return found


def prepare(space, files):
    space.sync(files)
    code, output = space.configure()
    if code != 0:
        return f"configure failed in {space.tree}:\n{output[-3000:]}"
    code, output = space.compile(3600)
    if code != 0:
        return f"the real code does not build in {space.tree}:\n{output[-3000:]}"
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
    print(f"mutate: {len(found)} mutants in {len(names)} files, {len(spaces)} workers; preparing the copies")

    def worker(space):
        try:
            error = prepare(space, files)
            if error:
                errors.append(error)
                stopping.set()
                return
            timeout = arguments.timeout or 3 * space.suite_seconds + 30
            while not stopping.is_set():
                try:
                    mutant = pending.get_nowait()
                except queue.Empty:
                    return
                started = time.monotonic()
                outcome, detail = space.trial(mutant, 1800, timeout)
                if stopping.is_set():
                    return  # an interrupted trial proves nothing
                seconds = time.monotonic() - started
                results.add(mutant, outcome, detail, seconds)
                with lock:
                    finished[0] += 1
                    shown = f" ({detail})" if detail and outcome != "survived" else ""
                    print(f"[{finished[0]}/{len(found)}] {outcome:13} {mutant.path}:{mutant.line} {mutant.kind}"
                          f"{shown} {seconds:.0f} s", flush=True)
                    if outcome == "survived":
                        print(mutant.diff(), flush=True)
        except Exception as error:  # noqa: BLE001 - a worker's crash must not leave the others running
            errors.append(f"{space.folder}: {error!r}")
            stopping.set()

    threads = [threading.Thread(target=worker, args=(space,), daemon=True) for space in spaces]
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
