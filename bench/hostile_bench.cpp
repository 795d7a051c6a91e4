// Hostile documents. Opening an RTF of 150 KB with 16,000 distinct font sizes in the shown
// editor, against the same text in one size as the floor (target: under 1 s). The peak
// memory of tessmark-cli autocode on a single-line and a million-line document, against the
// size of the document's text in UTF-16 (target: under 4 times) and against the tool's
// peak on an empty document, each run a child process of its own. The peak memory of
// tessmark-cli from-qdpx on a project of one large text source and of several Word sources,
// against the budget of what an import may unpack and the same command on a small project.
#include "app/richeditor.h"
#include "bench/childprocess.h"
#include "bench/widgetmain.h"
#include "files/rtffile.h"
#include "tests/support/repeatedcontent.h"
#include "text/codepage.h"
#include "zip/ziparchive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The RTF of `runs` short runs of text, which join into one word of 100,000 characters
// (the space ends the control word). Kind 0: all in one format; kind 1: in one size, every
// other run bold, as many format changes as kind 2: run i in size 8 + i half-points; kind 3:
// as kind 2, with a space after each run.
QByteArray fontSizesRtf(int runs, int kind) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 0; i < runs; ++i) {
        if (kind >= 2)
            rtf += "{\\fs" + QByteArray::number(8 + i);
        else
            rtf += kind == 1 && i % 2 == 0 ? "{\\fs24\\b" : "{\\fs24\\b0";
        rtf += " w" + QByteArray::number(i) + (kind == 3 ? " }" : "}");
    }
    return rtf + "}";
}

void BM_OpenRtfWithFontSizes(benchmark::State& state) {
    const QByteArray rtf = fontSizesRtf(16'000, int(state.range(0)));
    const NarrowCodePage narrow(u"windows-1252"_s);
    RichEditor editor;
    editor.resize(900, 700);
    editor.show();
    for (auto _ : state) {
        loadRtfBytes(editor.rich(), rtf, narrow);
        QApplication::processEvents(); // the layout belongs to the opening
    }
    state.counters["rtf_KB"] = double(rtf.size()) / 1024.0;
    static const char* const kLabels[] = {"floor: one format", "floor: bold on and off",
                                          "16,000 sizes", "16,000 sizes, words apart"};
    state.SetLabel(kLabels[state.range(0)]);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the benchmark's document");
}

// The peak resident memory of `tessmark-cli autocode CODES DOCUMENT OUTPUT`, in MB.
double autocodePeakMegabytes(const QTemporaryDir& dir, const QString& document) {
    return runChild({QString::fromUtf8(TESSMARK_CLI_PATH), u"autocode"_s,
                     dir.filePath(u"codes.ini"_s), document, dir.filePath(u"out.txt"_s)})
        .peakMegabytes;
}

// Arg 0: one line of 100 MB; arg 1: a million lines (26 MB).
void BM_AutocodePeakMemory(benchmark::State& state) {
    QTemporaryDir dir;
    writeFile(dir.filePath(u"codes.ini"_s),
              "[Family]\nbegin=<F>\nend=</F>\nregExpr=mother\n[Garden]\nbegin=<G>\nend=</G>\n"
              "regExpr=\\bgarden\\b\n");
    // Written piece by piece, so that the parent stays small.
    const QString path = dir.filePath(u"doc.txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the benchmark's document");
    if (state.range(0) == 0) {
        const QByteArray words =
            QByteArray("my mother said the garden was hers and then ").repeated(1024 * 1024 / 44);
        for (int i = 0; i < 100; ++i)
            file.write(words);
    } else {
        for (int i = 0; i < 1'000'000; ++i)
            file.write("line " + QByteArray::number(i) + " of my mother\r\n");
    }
    file.close();
    const double utf16Megabytes = double(QFileInfo(path).size()) * 2 / (1024.0 * 1024.0);
    writeFile(dir.filePath(u"empty.txt"_s), {});
    double peak = 0;
    for (auto _ : state)
        peak = autocodePeakMegabytes(dir, path);
    const double floor = autocodePeakMegabytes(dir, dir.filePath(u"empty.txt"_s));
    state.counters["peak_MB"] = peak;
    state.counters["empty_document_MB"] = floor;
    state.counters["text_utf16_MB"] = utf16Megabytes;
    state.counters["x_utf16_text"] = peak / utf16Megabytes;
    state.SetLabel(state.range(0) == 0 ? "one line of 100 MB" : "a million lines");
}

const QByteArray kWords = "my mother said the garden was hers and then\r\n";

// A project of `files` ("sources/NAME": plain text for ".txt", else a Word file), each a
// text source coded 1,000 times over its first 100,000 characters.
QByteArray projectOf(const QList<ZipEntry>& files) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
                     "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" "
                     "name=\"Family\" isCodable=\"true\"/></Codes></CodeBook>\n<Sources>";
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(12, '0');
        const QString file = files[i].name.sliced(8);
        qde += "<TextSource guid=\"bbbbbbbb-0000-0000-0000-" + n + "\" name=\"s" +
               QByteArray::number(i) + "\" " +
               (file.endsWith(u".txt"_s) ? "plainTextPath" : "richTextPath") + "=\"internal://" +
               file.toUtf8() + "\">";
        for (int k = 0; k < 1000; ++k) {
            const QByteArray m = QByteArray::number(k).rightJustified(8, '0');
            qde += "<PlainTextSelection guid=\"cccccccc-0000-0000-" + m.first(4) + '-' + n +
                   m.sliced(4) + "\" startPosition=\"" + QByteArray::number(k * 100) +
                   "\" endPosition=\"" + QByteArray::number(k * 100 + 9) +
                   "\"><Coding guid=\"dddddddd-0000-0000-" + m.first(4) + '-' + n + m.sliced(4) +
                   "\"><CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/>"
                   "</Coding></PlainTextSelection>";
        }
        qde += "</TextSource>";
    }
    QList<ZipEntry> entries{zipEntry(u"project.qde"_s, qde + "</Sources></Project>\n")};
    entries.append(files);
    return zipArchiveBytes(entries, 1);
}

// A Word file of `megabytes` MB of paragraphs of XML.
QByteArray wordFile(qint64 megabytes) {
    return zipArchiveBytes(
        {{u"word/document.xml"_s,
          std::make_shared<RepeatedContent>(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>",
              "<w:p><w:r><w:t>my mother said the garden was hers and then</w:t></w:r></w:p>",
              megabytes << 20, "</w:body></w:document>")}},
        1);
}

// The peak resident memory of `tessmark-cli from-qdpx` on a project, against the 512 MB
// budget of what it may unpack (target: under 2.5 times) and against the same command on a
// project of one small source. Arg 0: one text source of 480 MB; arg 1: four Word sources
// of 25 MB of XML each.
void BM_ImportPeakMemory(benchmark::State& state) {
    QTemporaryDir dir;
    const QString project = dir.filePath(u"project.qdpx"_s);
    if (state.range(0) == 0) {
        writeFile(project, projectOf({{u"sources/s.txt"_s,
                                       std::make_shared<RepeatedContent>(
                                           QByteArray(), kWords, qint64(480) << 20, "end")}}));
    } else {
        const QByteArray word = wordFile(25);
        QList<ZipEntry> files;
        for (int i = 0; i < 4; ++i)
            files.append(zipEntry(u"sources/w%1.docx"_s.arg(i), word));
        writeFile(project, projectOf(files));
    }
    writeFile(dir.filePath(u"small.qdpx"_s),
              projectOf({zipEntry(u"sources/s.txt"_s, kWords.repeated(2500))}));
    const auto import = [&dir](const QString& name, const QString& out) {
        QDir(dir.filePath(out)).removeRecursively();
        return runChild({QString::fromUtf8(TESSMARK_CLI_PATH), u"from-qdpx"_s, dir.filePath(name),
                         dir.filePath(out)});
    };
    ChildRun run;
    for (auto _ : state)
        run = import(u"project.qdpx"_s, u"out"_s);
    const double floor = import(u"small.qdpx"_s, u"small"_s).peakMegabytes;
    state.counters["peak_MB"] = run.peakMegabytes;
    state.counters["small_project_MB"] = floor;
    state.counters["x_budget"] = run.peakMegabytes / 512.0;
    state.counters["seconds"] = run.seconds;
    state.SetLabel(state.range(0) == 0 ? "one text source of 480 MB"
                                       : "four Word sources of 25 MB of XML");
}

} // namespace

// The child's peak counts the parent's memory at the start (the child begins as a copy of
// it), so the memory runs come first, while the parent is small.
BENCHMARK(BM_AutocodePeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OpenRtfWithFontSizes)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[]) {
    qputenv("TESSMARK_CODEPAGE", "windows-1252");
    return runWidgetBenchmarks(argc, argv);
}
