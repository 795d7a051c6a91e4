#!/usr/bin/env python3
"""Checks that the source folders stay layered.

Every folder other than app/ and cli/ is one library whose CMake link line lists the
modules it may use. This fails when a file includes a header of a folder its library does
not link (directly or through what it links), when folders include each other in a cycle,
or when modules (a .cpp and its .h) include each other in a cycle.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NOT_LIBRARIES = {"tests", "bench", "fuzz", "assets", "scripts", "docs", "examples", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LINK = re.compile(r"target_link_libraries\(\s*(\S+)\s+(?:PUBLIC|PRIVATE)([^)]*)\)", re.DOTALL)


def source_folders():
    for cmake in sorted(ROOT.glob("*/CMakeLists.txt")):
        folder = cmake.parent.name
        if folder not in NOT_LIBRARIES and not folder.startswith("build"):
            yield folder


def links(folder):
    """The folders that `folder`'s targets link, from its CMakeLists.txt."""
    text = (ROOT / folder / "CMakeLists.txt").read_text()
    found = set()
    for _, libraries in LINK.findall(text):
        found.update(re.findall(r"\btessmark_(\w+)", libraries))
    return found - {folder}


def closure(graph, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in graph.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def find_cycle(graph):
    """One cycle of `graph` as a list of nodes, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def main():
    folders = list(source_folders())
    allowed = {folder: links(folder) for folder in folders}
    problems = []
    folder_graph = {folder: set() for folder in folders}
    module_graph = {}
    for folder in folders:
        for path in sorted((ROOT / folder).glob("*.[ch]*")):
            if path.suffix not in {".cpp", ".h"}:
                continue
            module = f"{folder}/{path.stem}"
            module_graph.setdefault(module, set())
            for included in INCLUDE.findall(path.read_text()):
                target = included.split("/")[0]
                if "/" not in included or target not in allowed:
                    continue
                included_module = included.rsplit(".", 1)[0]
                if included_module != module:
                    module_graph[module].add(included_module)
                if target == folder:
                    continue
                folder_graph[folder].add(target)
                if target not in closure(allowed, folder):
                    problems.append(
                        f"{path.relative_to(ROOT)} includes {included}, "
                        f"but {folder}/ does not link tessmark_{target}"
                    )
    for name, graph in (("folders", folder_graph), ("modules", module_graph)):
        cycle = find_cycle(graph)
        if cycle:
            problems.append(f"include cycle between {name}: " + " -> ".join(cycle))
    for problem in problems:
        print(problem)
    print(f"{len(folders)} folders checked: " + ("layering broken" if problems else "no cycle"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
