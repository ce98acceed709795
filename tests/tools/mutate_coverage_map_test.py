"""The mutation tool's map of which tests run which lines, made from a real --coverage build of a
small project: a test's lines count for it alone, also those run by a program the test starts."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mutate"))

import coverage  # noqa: E402

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(counted CXX)
enable_testing()
add_library(pieces STATIC src/pieces.cpp src/unused.cpp)
add_executable(player src/player.cpp)
target_link_libraries(player PRIVATE pieces)
add_test(NAME Direct.Moves COMMAND player moves)
add_test(NAME Child.Jumps COMMAND sh -c "$<TARGET_FILE:player> jumps")
add_test(NAME Text.Check COMMAND sh -c "test -f ${CMAKE_SOURCE_DIR}/src/pieces.cpp")
add_test(NAME Child.Ends COMMAND sh -c "$<TARGET_FILE:player> ends")
add_test(NAME Failing.Jumps COMMAND sh -c "$<TARGET_FILE:player> jumps; exit 1")
"""

PIECES = """#include <cstdio>
extern const int Table[3] = {1, 2, 3};
int moves(int n) {
  return n + Table[0];
}
int jumps(int n) {
  return n * 2;
}
int never(int n) {
  return n - 1;
}
int ends(int n) {
  return n;
}
"""

# Linked in, never called: its counts are all zero, and its lines are still known.
UNUSED = """int unused(int n) {
  return n + 5;
}
"""

PLAYER = """#include <cstdlib>
#include <cstring>
int moves(int n);
int jumps(int n);
int unused(int n);
int ends(int n);
int main(int count, char** words) {
  if (count > 5) return unused(count);
  if (count > 1 && std::strcmp(words[1], "moves") == 0)
    return moves(0) == 1 ? 0 : 1;
  if (count > 1 && std::strcmp(words[1], "ends") == 0)
    std::_Exit(ends(0));
  return jumps(1) == 2 ? 0 : 1;
}
"""


@unittest.skipUnless(shutil.which("cmake") and shutil.which("gcov") and shutil.which("ninja"), "no cmake, gcov or ninja")
class CoverageMapOfASmallProject(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zarn-map-test-")
        tree = cls.tree = os.path.join(cls.folder, "tree")
        for name, text in [("CMakeLists.txt", PROJECT), ("src/pieces.cpp", PIECES), ("src/player.cpp", PLAYER),
                           ("src/unused.cpp", UNUSED)]:
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            with open(os.path.join(tree, name), "w") as file:
                file.write(text)
        build = os.path.join(tree, "build")
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.STDOUT, "check": True}
        linking = "--coverage " + coverage.exit_dump_flags(cls.folder)
        subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                        "-DCMAKE_CXX_FLAGS=--coverage", f"-DCMAKE_EXE_LINKER_FLAGS={linking}",
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], **quiet)
        subprocess.run(["cmake", "--build", build], **quiet)
        cls.made, cls.failed = coverage.make_map(build, tree, "fingerprint", 2, log=lambda _: None)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_failing_test_is_named(self):
        self.assertEqual(self.failed, ["Failing.Jumps"])

    def test_each_line_has_the_tests_that_ran_it(self):
        cases = [
            ("src/pieces.cpp", 4, "covered", ["Direct.Moves", "Text.Check", "Failing.Jumps"]),
            # run by the program the test started, not by the test's own process
            ("src/pieces.cpp", 7, "covered", ["Child.Jumps", "Text.Check", "Failing.Jumps"]),
            ("src/pieces.cpp", 10, "unreached", []),
            # run by a program that ends with _Exit, which writes no counts of itself
            ("src/pieces.cpp", 13, "covered", ["Text.Check", "Child.Ends", "Failing.Jumps"]),
            ("src/unused.cpp", 2, "unreached", []),
            ("src/player.cpp", 9, "covered", ["Direct.Moves", "Child.Jumps", "Text.Check", "Child.Ends", "Failing.Jumps"]),
            ("src/player.cpp", 10, "covered", ["Direct.Moves", "Text.Check", "Failing.Jumps"]),
            ("src/player.cpp", 11, "covered", ["Child.Jumps", "Text.Check", "Child.Ends", "Failing.Jumps"]),
            ("src/player.cpp", 12, "covered", ["Text.Check", "Child.Ends", "Failing.Jumps"]),
            ("src/player.cpp", 13, "covered", ["Child.Jumps", "Text.Check", "Failing.Jumps"]),
            # a declaration in a .cpp that gives no data: the tests that ran any of its lines
            ("src/player.cpp", 3, "file", ["Direct.Moves", "Child.Jumps", "Text.Check", "Child.Ends", "Failing.Jumps"]),
            # the table other files may read: the whole suite
            ("src/pieces.cpp", 2, "suite", None),
        ]
        for path, line, how, tests in cases:
            with self.subTest(path=path, line=line):
                chosen = self.made.select(path, line, 1)
                self.assertEqual((chosen.how, chosen.tests), (how, tests))

    def test_a_test_that_runs_no_source_or_failed_is_always_chosen(self):
        self.assertEqual([self.made.tests[i] for i in sorted(self.made.always)], ["Text.Check", "Failing.Jumps"])

    def test_the_map_is_kept_for_the_same_sources_only(self):
        kept = os.path.join(self.folder, "map.json")
        coverage.save(self.made, kept)
        self.assertIsNotNone(coverage.load(kept, "fingerprint"))
        self.assertIsNone(coverage.load(kept, "other sources"))


if __name__ == "__main__":
    unittest.main()
