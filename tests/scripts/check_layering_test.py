#!/usr/bin/env python3
"""The layering check fails on each kind of fault planted in a copy of the sources, and
passes on the copy as it is."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parent.parent.parent
SCRIPT = REPO / "scripts" / "check_layering.py"
SKIPPED = {"tests", "bench", "fuzz", "assets", "scripts", "docs", "examples"}


def copy_sources(to):
    for cmake in REPO.glob("*/CMakeLists.txt"):
        folder = cmake.parent
        if folder.name in SKIPPED or folder.name.startswith("build"):
            continue
        shutil.copytree(folder, to / folder.name,
                        ignore=lambda at, names: [
                            n for n in names if not (pathlib.Path(at) / n).is_dir() and
                            not n.endswith((".cpp", ".h", ".txt"))])


class PlantedFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.clean = pathlib.Path(cls.scratch.name) / "clean"
        copy_sources(cls.clean)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def check(self, root):
        return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                              text=True)

    def test_the_sources_as_they_are_pass(self):
        result = self.check(self.clean)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_planted_fault_fails_and_is_named(self):
        cases = [
            # (file, text added, what the report names)
            ("stats/statistics.cpp", "void pump() { QCoreApplication::processEvents(); }\n",
             "stats/statistics.cpp runs the event loop (processEvents)"),
            ("highlight/highlight.cpp", "void loop() { QEventLoop loop; loop.exec(); }\n",
             "highlight/highlight.cpp runs the event loop (QEventLoop)"),
            ("segments/codeddocument.cpp", "void side() { std::thread([] {}).join(); }\n",
             "segments/codeddocument.cpp starts threads (std::thread)"),
            ("zip/ziparchive.cpp", "auto later = std::async(std::launch::async, [] {});\n",
             "zip/ziparchive.cpp starts threads (std::async)"),
            ("files/rtffile.cpp", "QThreadPool pool;\n",
             "files/rtffile.cpp starts threads (QThreadPool)"),
            ("document/richtext.h", "#include <QWidget>\n",
             "document/richtext.h includes the widget header <QWidget>"),
            ("stats/statistics.h", '#include "app/mainwindow.h"\n',
             "stats/statistics.h includes app/mainwindow.h"),
            ("project/corpus.h", "#include <QTextDocument>\n",
             "project/corpus.h includes the Qt Gui header <QTextDocument>"),
            ("project/CMakeLists.txt", "target_link_libraries(tessmark_project PUBLIC tessmark_files)\n",
             "project/ reaches Qt Gui: it links tessmark_document, which links Qt6::Gui"),
            ("app/project/searchcontroller.cpp", '#include "app/mainwindow.h"\n',
             "app/project/searchcontroller.cpp includes app/mainwindow.h; a feature reaches"),
            ("app/agreement/sharedplaces.h", "void side() { std::thread([] {}).join(); }\n",
             "app/agreement/sharedplaces.h starts threads (std::thread)"),
            ("app/project/documentwalk.h", '#include "app/project/projectcontroller.h"\n',
             "include cycle between modules"),
        ]
        for file, planted, named in cases:
            with self.subTest(file=file, planted=planted):
                root = pathlib.Path(self.scratch.name) / "planted"
                shutil.rmtree(root, ignore_errors=True)
                shutil.copytree(self.clean, root)
                path = root / file
                path.write_text(path.read_text() + planted)
                result = self.check(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stdout)

    def test_words_in_comments_and_strings_are_not_calls(self):
        root = pathlib.Path(self.scratch.name) / "quoted"
        shutil.rmtree(root, ignore_errors=True)
        shutil.copytree(self.clean, root)
        path = root / "stats" / "statistics.cpp"
        path.write_text(path.read_text() + '// never processEvents here, nor std::thread\n'
                        'const char* why = "QEventLoop";\n')
        result = self.check(root)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
