"""The mutation tool's finder: which faults it plants where, and where it plants none."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mutate"))

import mutants  # noqa: E402


def planted(source):
    """(kind, changed line) for every mutant of a one-function source."""
    found = mutants.mutants_of_file("src/x.cpp", source)
    return [(m.kind, m.after[0].strip()) for m in found]


class MutantFinder(unittest.TestCase):
    def test_each_kind_of_fault(self):
        cases = [
            ("  if (a == b) f();", ("cond", "if (a != b) f();")),
            ("  if (a < b) f();", ("cond", "if (a <= b) f();")),
            ("  if (a >= b) f();", ("cond", "if (a > b) f();")),
            ("  if (a && b) f();", ("logic", "if (a || b) f();")),
            ("  if (!a) f();", ("cond", "if (a) f();")),
            ("  if (a < 10) f();", ("boundary", "if (a < 9) f();")),
            ("  if (a < 10) f();", ("boundary", "if (a < 11) f();")),
            ("  x = 0x3C8;", ("const", "x = 0x3C9;")),
            ("  x = 0x0f;", ("const", "x = 0x10;")),
            ("  x = 255u;", ("const", "x = 256u;")),
            ("  ready = true;", ("bool", "ready = false;")),
            ("  return a + b;", ("return", "return {};")),
            ("  drawStone(point, colour);", ("call", ";")),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertIn(expected, planted("void f() {\n" + line + "\n}\n"))

    def test_nothing_in_comments_strings_or_directives(self):
        source = "\n".join([
            "#include <vector>",
            "#define LIMIT 10",
            "// if (a == b) return 1;",
            "/* x = 5;",
            "   y = 6; */",
            "static_assert(sizeof(int) == 4);",
            "const char* text = \"a == b && 7\";",
            "char c = '1';",
            "std::vector<int> values;",
            "  out << value >> shift;",
            "  {1, 2, 3, 4, 5, 6, 7, 8},",
        ])
        self.assertEqual(planted(source), [])

    def test_a_bound_is_named_by_the_numbers_of_the_code_not_of_its_strings(self):
        # A string of digits with a leading zero is no octal number to weigh the bound by.
        found = mutants.mutants_of_file("src/x.cpp", 'void f() {\n  if (find("0123456789") < 10) g();\n}\n')
        bounds = sorted(m.ident for m in found if m.kind == "boundary")
        self.assertEqual(bounds, ["src/x.cpp:2:28:boundary+1", "src/x.cpp:2:28:boundary-1"])

    def test_a_call_over_several_lines_is_removed_whole(self):
        found = mutants.mutants_of_file("src/x.cpp", "void f() {\n  show(1,\n       2);\n}\n")
        calls = [m for m in found if m.kind == "call"]
        self.assertEqual(len(calls), 1)
        self.assertEqual(calls[0].after, ("  ;", ""))

    def test_the_second_line_of_a_statement_is_no_call_of_its_own(self):
        source = "bool f() {\n  return ready(a) !=\n         ready(b);\n}\n"
        self.assertEqual([m.kind for m in mutants.mutants_of_file("src/x.cpp", source) if m.kind == "call"], [])
        source = "void f() {\n  if (a)\n    g();\n  else\n    h();\n}\n"
        calls = [m.line for m in mutants.mutants_of_file("src/x.cpp", source) if m.kind == "call"]
        self.assertEqual(calls, [3, 5])

    def test_neighbours_swapped_only_where_the_order_can_matter(self):
        ordered = "void f() {\n  lampsOn();\n  playEffect();\n}\n"
        swaps = [m for m in mutants.mutants_of_file("src/x.cpp", ordered) if m.kind == "swap"]
        self.assertEqual(len(swaps), 1)
        self.assertEqual(swaps[0].after, ("  playEffect();", "  lampsOn();"))
        independent = "void f() {\n  a.x = 1;\n  a.y = 2;\n  int z = 3;\n  z = a.x;\n}\n"
        swaps = [m for m in mutants.mutants_of_file("src/x.cpp", independent) if m.kind == "swap"]
        self.assertEqual(swaps, [])

    def test_planting_changes_only_its_line_and_checks_the_source(self):
        source = "void f() {\n  if (a == b) g();\n}\n"
        mutant = mutants.mutants_of_file("src/x.cpp", source)[0]
        self.assertEqual(mutant.apply(source), "void f() {\n  if (a != b) g();\n}\n")
        with self.assertRaises(ValueError):
            mutant.apply(source.replace("a == b", "a == c"))

    def test_the_same_list_every_time(self):
        source = "int f(int a) {\n  if (a > 2 && a < 9) return a * 2;\n  return 0;\n}\n"
        first = sorted(mutants.mutants_of_file("src/x.cpp", source), key=mutants.sort_key)
        second = sorted(mutants.mutants_of_file("src/x.cpp", source), key=mutants.sort_key)
        self.assertEqual([m.ident for m in first], [m.ident for m in second])
        self.assertEqual(len({m.after for m in first}), len(first))


if __name__ == "__main__":
    unittest.main()
