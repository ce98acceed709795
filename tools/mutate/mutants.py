"""Finds the small faults the mutation run plants in C++ sources, one at a time.

Each mutant changes one line (or swaps two neighbouring lines) of one file. Comments, strings,
preprocessor lines and compile-time checks are never touched, and rows of a data table (a line of
nothing but five or more numbers) are left alone: a fault there is a wrong glyph or byte, not a
wrong decision. The list is sorted (file, line, column, kind), so two runs over the same sources
plant the same mutants in the same order.
"""

import dataclasses
import re

KINDS = ("cond", "logic", "boundary", "const", "bool", "return", "call", "swap")

RELATIONAL_FLIPS = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">"}
KEYWORDS = {
    "return", "break", "continue", "goto", "case", "default", "if", "else", "for", "while", "do",
    "switch", "using", "typedef", "namespace", "template", "static_assert", "throw", "delete",
    "new", "sizeof", "co_return", "co_await", "co_yield", "public", "private", "protected",
    "struct", "class", "enum", "union", "extern", "friend", "operator",
}
SKIPPED_LINE_STARTS = ("static_assert", "using ", "namespace ", "template", "extern ", "friend ")

_RELATIONAL = re.compile(r"(?<= )(==|!=|<=|>=|<|>)(?= )")
_LOGICAL = re.compile(r"(?<= )(&&|\|\|)(?= )")
_NEGATION = re.compile(r"!(?=[\w(])")
_INTEGER = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F']+|[0-9][0-9']*)([uUlL]*)(?![\w.'])")
_BOOL = re.compile(r"\b(true|false)\b")
_RETURN = re.compile(r"^(\s*)return\s+(.+?)\s*;\s*$")
_CALL_START = re.compile(r"^\s*(?:\(void\)\s*)?[A-Za-z_][\w:]*(?:(?:\.|->|::)[A-Za-z_]\w*)*\s*(?:<[^;()]*>)?\s*\(")
_DECLARATION = re.compile(
    r"^\s*(?:(?:const|constexpr|static|inline|volatile|unsigned|signed|long|short)\s+)*"
    r"[A-Za-z_][\w:]*(?:<[^;]*>)?[\s*&]+[A-Za-z_]\w*\s*(?:=|\{|\(|;|\[|:)")
_TABLE_ROW = re.compile(r"^[\s\d,{}()xXa-fA-FuUlL'-]*$")


@dataclasses.dataclass(frozen=True)
class Mutant:
    path: str  # relative to the source root, with forward slashes
    line: int  # first line changed, 1-based
    column: int  # 1-based; 0 for a whole-line change
    kind: str
    before: tuple  # the lines as they stand (one, or two for a swap)
    after: tuple  # the same lines with the fault planted

    @property
    def ident(self):
        """Unique within a run: the two moves of one bound are told apart by their direction."""
        tag = ""
        if self.kind == "boundary":
            tag = "+1" if _integers(self.after[0]) > _integers(self.before[0]) else "-1"
        return f"{self.path}:{self.line}:{self.column}:{self.kind}{tag}"

    @property
    def folder(self):
        return self.path.rsplit("/", 1)[0] if "/" in self.path else "."

    def diff(self):
        lines = [f"--- {self.path}:{self.line}"]
        lines += ["-" + text for text in self.before]
        lines += ["+" + text for text in self.after]
        return "\n".join(lines)

    def apply(self, text):
        """The file's text with this mutant planted; raises if the file no longer matches."""
        lines = text.split("\n")
        first = self.line - 1
        if tuple(lines[first:first + len(self.before)]) != self.before:
            raise ValueError(f"{self.ident}: the source no longer matches the mutant")
        lines[first:first + len(self.before)] = list(self.after)
        return "\n".join(lines)


def _integers(line):
    # Over the code only: a string such as "0123456789" on the line is no octal number.
    code = code_only([line])[0]
    return sum(_integer_value(match.group(1))[0] for match in _INTEGER.finditer(code))


def code_only(lines):
    """Each line with comments and string and character literals blanked to spaces.

    Columns stay where they were, so a match in the blanked line is a place in the real one.
    """
    result = []
    in_block_comment = False
    for line in lines:
        out = []
        i = 0
        n = len(line)
        while i < n:
            if in_block_comment:
                end = line.find("*/", i)
                if end < 0:
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append(" " * (end + 2 - i))
                    i = end + 2
                    in_block_comment = False
                continue
            c = line[i]
            if line.startswith("//", i):
                out.append(" " * (n - i))
                break
            if line.startswith("/*", i):
                in_block_comment = True
                out.append("  ")
                i += 2
                continue
            if c in "\"'":
                # A digit separator (1'000) is not a character literal.
                if c == "'" and i > 0 and line[i - 1].isalnum() and i + 1 < n and line[i + 1].isalnum():
                    out.append(c)
                    i += 1
                    continue
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                j = min(j + 1, n)
                out.append(c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
                i = j
                continue
            out.append(c)
            i += 1
        result.append("".join(out)[:n].ljust(n))
    return result


def _balanced(code):
    return code.count("(") == code.count(")") and code.count("{") == code.count("}")


def _first_word(code):
    match = re.match(r"\s*([A-Za-z_]\w*)", code)
    return match.group(1) if match else ""


def _is_simple_statement(code):
    """One whole statement on one line: a call, an assignment, an increment; no declaration."""
    stripped = code.strip()
    if not stripped.endswith(";") or not _balanced(stripped) or "{" in stripped:
        return False
    if _first_word(code) in KEYWORDS or _DECLARATION.match(code):
        return False
    return bool(re.match(r"\s*(?:[A-Za-z_(*]|\+\+|--)", code))


_STORE = re.compile(r"^\s*([\w.\[\]>-]+?)\s*=\s*([^=].*);\s*$")


def _independent_stores(first, second):
    """Two plain stores, no call in either, neither reading what the other writes: in either
    order the same values end up in the same places, so swapping them changes nothing."""
    a, b = _STORE.match(first), _STORE.match(second)
    if not a or not b or "(" in first or "(" in second:
        return False
    return a.group(1) not in second and b.group(1) not in first


def _replace(line, start, end, text):
    return line[:start] + text + line[end:]


def _integer_value(literal):
    digits = literal.replace("'", "")
    if digits.lower().startswith("0x"):
        return int(digits, 16), "hex", len(digits) - 2
    if len(digits) > 1 and digits.startswith("0"):
        return int(digits, 8), "oct", 0
    return int(digits), "dec", 0


def _format_integer(value, style, width, upper):
    if style == "hex":
        text = format(value, "0{}{}".format(width, "X" if upper else "x"))
        return "0x" + text
    if style == "oct":
        return "0" + format(value, "o")
    return str(value)


def mutants_of_line(path, number, line, code):
    found = []

    def add(column, kind, new_line):
        if new_line != line:
            found.append(Mutant(path, number, column, kind, (line,), (new_line,)))

    for match in _RELATIONAL.finditer(code):
        op = match.group(1)
        add(match.start() + 1, "cond", _replace(line, match.start(), match.end(), RELATIONAL_FLIPS[op]))
    for match in _LOGICAL.finditer(code):
        flipped = "||" if match.group(1) == "&&" else "&&"
        add(match.start() + 1, "logic", _replace(line, match.start(), match.end(), flipped))
    for match in _NEGATION.finditer(code):
        if match.start() + 1 < len(code) and code[match.start() + 1] == "=":
            continue
        add(match.start() + 1, "cond", _replace(line, match.start(), match.end(), ""))

    compares = bool(_RELATIONAL.search(code)) or _first_word(code) in ("for", "while", "if")
    for match in _INTEGER.finditer(code):
        literal, suffix = match.group(1), match.group(2)
        value, style, width = _integer_value(literal)
        upper = any(ch in "ABCDEF" for ch in literal[2:]) if style == "hex" else False
        changes = [("boundary", value + 1), ("boundary", value - 1)] if compares else [("const", value + 1)]
        for kind, new_value in changes:
            if new_value < 0:
                continue
            text = _format_integer(new_value, style, width, upper) + suffix
            add(match.start() + 1, kind, _replace(line, match.start(), match.end(), text))
    for match in _BOOL.finditer(code):
        flipped = "false" if match.group(1) == "true" else "true"
        add(match.start() + 1, "bool", _replace(line, match.start(), match.end(), flipped))

    match = _RETURN.match(code)
    if match and _balanced(code):
        value = match.group(2).strip()
        plain = value in ("{}", "true", "false", "nullptr", "*this") or _INTEGER.fullmatch(value)
        if not plain:
            start = code.index("return") + len("return ")
            end = code.rindex(";")
            add(start + 1, "return", _replace(line, start, end, "{}"))
    return found


def _call_statement_span(codes, index):
    """The lines [index, end) of a call statement that starts on line index, or None."""
    code = codes[index]
    if not _CALL_START.match(code) or _first_word(code) in KEYWORDS:
        return None
    if _DECLARATION.match(code):
        return None
    joined = ""
    for end in range(index, min(index + 8, len(codes))):
        joined += codes[end].strip()
        if joined.count("(") < joined.count(")") or "{" in joined:
            return None
        if joined.count("(") == joined.count(")"):
            # The call must be the whole statement: nothing but ";" after its closing bracket.
            close = _matching_paren(joined, joined.index("("))
            if close is None or joined[close + 1:].strip() != ";":
                return None
            return end + 1
    return None


def _matching_paren(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return None


def _skipped(code):
    stripped = code.strip()
    if not stripped or stripped.startswith("#"):
        return True
    if stripped.startswith(SKIPPED_LINE_STARTS):
        return True
    if "R\"" in code:  # raw strings: the blanking above does not follow them
        return True
    if _TABLE_ROW.match(stripped) and len(_INTEGER.findall(stripped)) >= 5:
        return True
    return False


def _starts_statement(codes, index):
    """Whether line index begins a statement: the code line before it ends one (or a block,
    a label or a condition's bracket) rather than running on into this one."""
    for previous in range(index - 1, -1, -1):
        stripped = codes[previous].strip()
        if not stripped:
            continue
        if stripped.startswith("#"):
            return True
        if re.search(r"\b(else|do)$", stripped):
            return True
        return stripped.endswith((";", "{", "}", ":", ")")) and not stripped.endswith("::")
    return True


def mutants_of_file(path, text):
    lines = text.split("\n")
    codes = code_only(lines)
    found = []
    for index, (line, code) in enumerate(zip(lines, codes)):
        if _skipped(code):
            continue
        number = index + 1
        found += mutants_of_line(path, number, line, code)
        if not _starts_statement(codes, index):
            continue
        end = _call_statement_span(codes, index)
        if end is not None:
            indent = line[: len(line) - len(line.lstrip())]
            before = tuple(lines[index:end])
            after = (indent + ";",) + ("",) * (end - index - 1)
            found.append(Mutant(path, number, 0, "call", before, after))
        if index + 1 < len(lines):
            following, following_code = lines[index + 1], codes[index + 1]
            indent = len(line) - len(line.lstrip())
            if (
                _is_simple_statement(code)
                and _is_simple_statement(following_code)
                and indent == len(following) - len(following.lstrip())
                and line.strip() != following.strip()
                and not _skipped(following_code)
                and not _independent_stores(code, following_code)
            ):
                found.append(Mutant(path, number, 0, "swap", (line, following), (following, line)))
    return found


def sort_key(mutant):
    return (mutant.path, mutant.line, mutant.column, KINDS.index(mutant.kind), mutant.after)
