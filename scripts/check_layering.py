#!/usr/bin/env python3
"""Checks that the source folders stay layered.

Every folder other than app/ and cli/ is one library whose CMake link line lists the
modules it may use. This fails when a file includes a header of a folder its library does
not link (directly or through what it links), when folders include each other in a cycle,
or when modules (a .cpp and its .h) include each other in a cycle.

It also keeps the event loop and threads with the window and the command line: no folder
but app/ includes a Qt Widgets header, only the files named in EVENT_PUMPING run the event
loop, and only those named in THREAD_MAKERS start threads. Every other routine takes the
runner it is handed (text/workrunner.h). The folders named in TEXT_ONLY reach no Qt Gui:
none of their files includes a Qt Gui header, and nothing they link links Qt6::Gui.

The folders inside app/ hold the window's features (app/project/, app/agreement/): they
reach the window only through its host interface (app/windowhost.h), never app/mainwindow.h.

Usage: check_layering.py [ROOT] (the repository by default).
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else __file__).resolve()
if len(sys.argv) <= 1:
    ROOT = ROOT.parent.parent
NOT_LIBRARIES = {"tests", "bench", "fuzz", "assets", "scripts", "docs", "examples", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.MULTILINE)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
PUMPING = re.compile(r"\b(?:processEvents|QEventLoop|sendPostedEvents)\b")
THREADS = re.compile(
    r"\bstd::(?:j?thread|async)\b|\bQThread::create\b|\bQThreadPool\b|\bQtConcurrent\b"
    r"|\bnew\s+QThread\b|\bpublic\s+QThread\b|\bpthread_create\b")
# The one place that handles the window's events during long routines.
WINDOW_RUNNER = {"app/windowrunner.cpp", "app/windowrunner.h"}
# The code list editor's live tester keeps a thread of its own for the expression being
# typed, and takes in its last result when it is waited for.
LIVE_TESTER = {"app/codelisteditor.h", "app/codelisteditor.cpp"}
EVENT_PUMPING = WINDOW_RUNNER | LIVE_TESTER
# The runners of the window and the command line, and the live tester.
THREAD_MAKERS = WINDOW_RUNNER | LIVE_TESTER | {"cli/clirunner.h"}
WIDGET_FOLDERS = {"app"}
# Folders that work on a document's text alone, which the command line and tools without a
# display use as much as the window.
TEXT_ONLY = {"project"}
# The window, which a feature inside app/ reaches only through app/windowhost.h.
WINDOW_HEADER = "app/mainwindow.h"
LINK = re.compile(r"target_link_libraries\(\s*(\S+)\s+(?:PUBLIC|PRIVATE)([^)]*)\)", re.DOTALL)


def source_folders():
    for cmake in sorted(ROOT.glob("*/CMakeLists.txt")):
        folder = cmake.parent.name
        if folder not in NOT_LIBRARIES and not folder.startswith("build"):
            yield folder


def widget_headers():
    """The names of Qt Widgets' headers, from the installed Qt where it is found."""
    for qt in sorted(pathlib.Path("/usr/include").glob("*/qt6/QtWidgets")) + sorted(
            pathlib.Path("/usr/include").glob("qt6/QtWidgets")):
        return {header.name for header in qt.iterdir()} | {"QtWidgets"}
    return {"QtWidgets", "QWidget", "QApplication", "QMainWindow", "QDialog", "QMessageBox",
            "QFileDialog", "QLabel", "QPushButton", "QTextEdit", "QPlainTextEdit", "QMenu"}


def gui_headers():
    """The names of Qt Gui's headers, from the installed Qt where it is found."""
    for qt in sorted(pathlib.Path("/usr/include").glob("*/qt6/QtGui")) + sorted(
            pathlib.Path("/usr/include").glob("qt6/QtGui")):
        return {header.name for header in qt.iterdir()} | {"QtGui"}
    return {"QtGui", "QTextDocument", "QTextCursor", "QColor", "QFont", "QImage", "QPainter",
            "QGuiApplication", "QTextCharFormat", "QTextBlock"}


def links_gui(folder):
    """Whether `folder`'s CMakeLists.txt links Qt Gui itself."""
    return "Qt6::Gui" in (ROOT / folder / "CMakeLists.txt").read_text()


def code_of(text):
    """`text` without its comments and string literals."""
    return COMMENT.sub(" ", STRING.sub('""', text))


def runner_problems(name, text, widgets):
    """What the file `name` (folder/file) does that belongs to the window or the runners."""
    folder = name.split("/")[0]
    found = []
    if name.count("/") > 1 and WINDOW_HEADER in INCLUDE.findall(text):
        found.append(f"{name} includes {WINDOW_HEADER}; a feature reaches the window through "
                     "app/windowhost.h")
    for header in SYSTEM_INCLUDE.findall(text):
        if folder not in WIDGET_FOLDERS and header.split("/")[0] in widgets | {"QtWidgets"}:
            found.append(f"{name} includes the widget header <{header}> below app/")
    code = code_of(text)
    if name not in EVENT_PUMPING and PUMPING.search(code):
        found.append(f"{name} runs the event loop ({PUMPING.search(code).group(0)}); "
                     "a routine below the window takes the runner it is handed")
    if name not in THREAD_MAKERS and THREADS.search(code):
        found.append(f"{name} starts threads ({THREADS.search(code).group(0)}); "
                     "a routine takes the runner it is handed (its parallelFor)")
    return found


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
    widgets = widget_headers()
    gui = gui_headers()
    for folder in sorted(TEXT_ONLY & set(folders)):
        for reached in sorted(closure(allowed, folder) | {folder}):
            if reached in allowed and links_gui(reached):
                problems.append(f"{folder}/ reaches Qt Gui: it links tessmark_{reached}, which "
                                "links Qt6::Gui" if reached != folder else
                                f"{folder}/ links Qt6::Gui")
    for folder in folders:
        for path in sorted((ROOT / folder).rglob("*.[ch]*")):
            if path.suffix not in {".cpp", ".h"}:
                continue
            name = path.relative_to(ROOT).as_posix()
            module = name.rsplit(".", 1)[0]
            module_graph.setdefault(module, set())
            text = path.read_text()
            problems.extend(runner_problems(name, text, widgets))
            if folder in TEXT_ONLY:
                for header in SYSTEM_INCLUDE.findall(text):
                    if header.split("/")[0] in gui and header.split("/")[0] not in widgets:
                        problems.append(f"{name} includes the Qt Gui header "
                                        f"<{header}>, but {folder}/ needs only text")
            for included in INCLUDE.findall(text):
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
