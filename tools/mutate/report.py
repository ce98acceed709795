"""What a mutation run writes: one line per mutant as it ends, the survivors, and a summary."""

import collections
import json
import os
import threading

OUTCOMES = ("killed", "survived", "did-not-build")


class Report:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.results = []
        self._lock = threading.Lock()
        self._lines = open(os.path.join(folder, "results.jsonl"), "w")

    def add(self, mutant, outcome, detail, seconds, selection="all-tests", tests=None):
        """selection: how the tests were chosen (covered, file, suite, unreached, all-tests);
        tests: how many ran (None: the whole suite)."""
        entry = {
            "id": mutant.ident, "path": mutant.path, "line": mutant.line, "kind": mutant.kind,
            "outcome": outcome, "detail": detail, "seconds": round(seconds, 1), "diff": mutant.diff(),
            "selection": selection, "tests": tests,
        }
        with self._lock:
            self.results.append(entry)
            self._lines.write(json.dumps(entry) + "\n")
            self._lines.flush()

    def close(self):
        ordered = sorted(self.results, key=lambda entry: (entry["path"], entry["line"], entry["id"]))
        with open(os.path.join(self.folder, "survivors.txt"), "w") as file:
            for entry in ordered:
                if entry["outcome"] == "survived":
                    reach = "  (no test reaches it)" if entry.get("selection") == "unreached" else ""
                    file.write(f"{entry['id']}{reach}\n{entry['diff']}\n\n")
        with open(os.path.join(self.folder, "did_not_build.txt"), "w") as file:
            for entry in ordered:
                if entry["outcome"] == "did-not-build":
                    file.write(f"{entry['id']}\n{entry['diff']}\n  {entry['detail']}\n\n")
        text = summary(ordered)
        with open(os.path.join(self.folder, "summary.txt"), "w") as file:
            file.write(text)
        self._lines.close()
        return text


def summary(results):
    per_folder = collections.defaultdict(collections.Counter)
    for entry in results:
        folder = entry["path"].rsplit("/", 1)[0]
        per_folder[folder][entry["outcome"]] += 1
        if entry["outcome"] == "killed" and entry["detail"] == "timeout":
            per_folder[folder]["timeout"] += 1
        if entry["outcome"] == "survived" and entry.get("selection") == "unreached":
            per_folder[folder]["unreached"] += 1
    rows = [("folder", "mutants", "killed", "(timeout)", "survived", "(no test reaches it)", "did not build")]
    total = collections.Counter()
    for folder in sorted(per_folder):
        counts = per_folder[folder]
        total.update(counts)
        rows.append(_row(folder, counts))
    if len(per_folder) > 1:
        rows.append(_row("all", total))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    lines = ["  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) for i, cell in enumerate(row)) for row in rows]
    return "\n".join(lines) + "\n"


def _row(name, counts):
    ran = sum(counts[outcome] for outcome in OUTCOMES)
    return (name, str(ran), str(counts["killed"]), str(counts["timeout"]), str(counts["survived"]),
            str(counts["unreached"]), str(counts["did-not-build"]))
