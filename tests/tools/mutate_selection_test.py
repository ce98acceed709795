"""The mutation tool's choice of tests: from a small map of which tests ran which lines, each
mutant gets the tests that can see it, none at all, or a wider set where a line cannot be mapped."""

import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mutate"))

import coverage  # noqa: E402
import mutants  # noqa: E402
import mutate  # noqa: E402
import workspace  # noqa: E402

# Tests 0..3; test 3 runs no source line (a check that reads the sources as text).
TESTS = ["Board.Moves", "Board.Jumps", "Sound.Plays", "layers.check"]
SETS = [[], [0], [1], [0, 1], [2]]
LINES = {
    "src/machine/board.cpp": {10: 1, 11: 2, 12: 3, 20: 0},  # 20: counted, never run
    "src/machine/sound.cpp": {5: 4},
    "src/machine/sound.h": {7: 4},
    "src/machine/table.cpp": {3: 1},
}


def fake_map():
    return coverage.CoverageMap(TESTS, SETS, LINES, always=[3], gives_data=["src/machine/table.cpp"])


def mutant_on(path, line, lines=1):
    text = ("  f();",) * lines
    return mutants.Mutant(path, line, 0, "call", text, ("  ;",) + ("",) * (lines - 1))


def arguments(include=None, exclude=None):
    return argparse.Namespace(include_tests=include, exclude_tests=exclude)


class Selection(unittest.TestCase):
    def test_each_kind_of_line_gets_its_tests(self):
        cases = [
            # (path, first line, lines, how, tests)
            ("src/machine/board.cpp", 10, 1, "covered", ["Board.Moves", "layers.check"]),
            ("src/machine/board.cpp", 11, 1, "covered", ["Board.Jumps", "layers.check"]),
            ("src/machine/board.cpp", 10, 2, "covered", ["Board.Moves", "Board.Jumps", "layers.check"]),
            ("src/machine/board.cpp", 20, 1, "unreached", []),
            # not counted by gcov, in a .cpp: every test that ran a line of the file
            ("src/machine/board.cpp", 30, 1, "file", ["Board.Moves", "Board.Jumps", "layers.check"]),
            ("src/machine/board.cpp", 20, 2, "file", ["Board.Moves", "Board.Jumps", "layers.check"]),
            # not counted, in a header or in a file that gives data to others: the whole suite
            ("src/machine/sound.h", 8, 1, "suite", None),
            ("src/machine/table.cpp", 4, 1, "suite", None),
            # a header line that some test ran is mapped as any other
            ("src/machine/sound.h", 7, 1, "covered", ["Sound.Plays", "layers.check"]),
            # a file no test compiled in: nothing runs any of it
            ("src/machine/unused.cpp", 3, 1, "file", ["layers.check"]),
        ]
        for path, line, count, how, tests in cases:
            with self.subTest(path=path, line=line, count=count):
                chosen = fake_map().select(path, line, count)
                self.assertEqual((chosen.how, chosen.tests), (how, tests))

    def test_a_constexpr_body_falls_back_even_where_counted(self):
        source = "\n".join([
            "int f() {",
            "  return 1;",
            "}",
            "constexpr int twice(int n) {",
            "  return n * 2;",
            "}",
            "static constexpr int Size = 4;",
            "  if constexpr (Size > 2) {",
            "    g();",
            "  }",
        ])
        self.assertEqual(sorted(coverage.compile_time_lines(source)), [4, 5, 6])
        chosen = fake_map().select("src/machine/board.cpp", 10, 1, frozenset({10}))
        self.assertEqual(chosen.how, "file")

    def test_only_lines_in_function_bodies_are_mapped(self):
        source = "\n".join([
            "namespace {",                        # 1
            "const int Limit = 4;",               # 2
            "}",                                  # 3
            "struct Card {",                      # 4
            "  int rate = 11111;",                # 5
            "  int twice() const { return rate * 2; }",  # 6
            "};",                                 # 7
            "const int Table[] = {",              # 8
            "    1, 2,",                          # 9
            "};",                                 # 10
            "int Card::rateOf(int n)",            # 11
            "{",                                  # 12
            "  if (n > Limit) {",                 # 13
            "    return rate;",                   # 14
            "  }",                                # 15
            "  return Table[n];",                 # 16
            "}",                                  # 17
        ])
        self.assertEqual(sorted(coverage.unmapped_lines(source)), [1, 2, 3, 4, 5, 7, 8, 9, 10, 11])
        chosen = fake_map().select("src/machine/sound.h", 7, 1, frozenset({7}))
        self.assertEqual((chosen.how, chosen.tests), ("suite", None))

    def test_include_and_exclude_apply_on_top(self):
        compile_time = {"src/machine/board.cpp": frozenset()}
        cases = [
            (arguments(), ["Board.Moves", "Board.Jumps", "layers.check"]),
            (arguments(include="Board"), ["Board.Moves", "Board.Jumps"]),
            (arguments(exclude="Jumps|layers"), ["Board.Moves"]),
        ]
        for given, tests in cases:
            with self.subTest(include=given.include_tests, exclude=given.exclude_tests):
                chosen = mutate.choose_tests(fake_map(), mutant_on("src/machine/board.cpp", 12), compile_time, given)
                self.assertEqual((chosen.how, chosen.tests), ("covered", tests))
        chosen = mutate.choose_tests(fake_map(), mutant_on("src/machine/board.cpp", 12), compile_time,
                                     arguments(include="Sound"))
        self.assertEqual(chosen.how, "unreached")

    def test_all_tests_without_a_map(self):
        chosen = mutate.choose_tests(None, mutant_on("src/machine/board.cpp", 10), {}, arguments())
        self.assertEqual((chosen.how, chosen.tests), ("all-tests", None))

    def test_the_map_reads_back_as_it_was_saved(self):
        again = coverage.CoverageMap.from_json(fake_map().to_json())
        for path, line, count in [("src/machine/board.cpp", 12, 1), ("src/machine/table.cpp", 9, 1),
                                  ("src/machine/board.cpp", 30, 1)]:
            self.assertEqual(repr(again.select(path, line, count)), repr(fake_map().select(path, line, count)))


class FakeSpace:
    test_jobs = 2
    test_seconds = {"Board.Moves": 4.0, "Board.Jumps": 2.0}

    def __init__(self):
        self.trials = []

    def trial(self, mutant, build_timeout, test_timeout, tests, suite_timeout):
        self.trials.append((mutant.line, tests, test_timeout, suite_timeout))
        return "killed", tests[0] if tests else "Suite", False


class Judging(unittest.TestCase):
    def test_a_mutant_no_test_reaches_survives_unbuilt(self):
        space = FakeSpace()
        result = mutate.judge(space, mutant_on("src/machine/board.cpp", 20), coverage.Selection("unreached", []),
                              None, 100.0)
        self.assertEqual(result, ("survived", "no test reaches it", False))
        self.assertEqual(space.trials, [])

    def test_the_chosen_tests_run_with_a_time_from_theirs(self):
        space = FakeSpace()
        chosen = coverage.Selection("covered", ["Board.Moves", "Board.Jumps"])
        result = mutate.judge(space, mutant_on("src/machine/board.cpp", 12), chosen, None, 500.0)
        self.assertEqual(result, ("killed", "Board.Moves", False))
        # three times (6 s over 2 jobs, plus the longest, 4 s), and 30 s to spare
        self.assertEqual(space.trials, [(12, ["Board.Moves", "Board.Jumps"], 3 * (3.0 + 4.0) + 30, 500.0)])

    def test_the_whole_suite_has_the_suites_time(self):
        space = FakeSpace()
        mutate.judge(space, mutant_on("src/machine/sound.h", 8), coverage.Selection("suite", None), None, 500.0)
        self.assertEqual(space.trials, [(8, None, 500.0, 500.0)])


class TestNames(unittest.TestCase):
    def test_a_parameters_bytes_are_not_part_of_the_name(self):
        first = "Roads/StartFailures.Stop/NoMouse  # GetParam() = 104-byte object <50-9A FC-31>"
        second = "Roads/StartFailures.Stop/NoMouse  # GetParam() = 104-byte object <50-5A 01-77>"
        self.assertEqual(workspace.test_key(first), workspace.test_key(second))
        self.assertEqual(workspace.test_key("Board.Moves"), "Board.Moves")


class BuildFailures(unittest.TestCase):
    def test_a_failed_run_in_the_build_is_a_kill_a_failed_compile_is_not(self):
        compiled = "[3/9] Linking CXX executable zarn-sim\nFAILED: screenshots/board.png\nninja: build stopped: subcommand failed."
        broken = "FAILED: src/machine/bios.cpp.o\nbios.cpp:41:3: error: expected ';'\nninja: build stopped: subcommand failed."
        unlinked = "FAILED: zarn-sim\nbios.cpp:(.text+0x1): undefined reference to `f()'\ncollect2: ld returned 1"
        self.assertFalse(workspace._compile_failed(compiled))
        self.assertEqual(workspace._failed_step(compiled), "screenshots/board.png")
        self.assertTrue(workspace._compile_failed(broken))
        self.assertTrue(workspace._compile_failed(unlinked))


if __name__ == "__main__":
    unittest.main()
