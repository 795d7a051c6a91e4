// A Word document of the 10-million-character transcript with formatting every few words:
// opened into a document of the editor's kind against the RTF reader on the same text and
// formats (the RTF written from the opened document), and tessmark-cli converting it to text
// against an office suite doing the same, each a whole process. The ratios are those of this
// run; the last benchmark reports them against their floors.
#include "app/windowrunner.h"
#include "bench/childprocess.h"
#include "bench/corpus.h"
#include "bench/widgetmain.h"
#include "document/richtext.h"
#include "files/rtffile.h"
#include "officedoc/officedocument.h"
#include "rtf/rtfreader.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "zip/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray escaped(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return utf8.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// The transcript as Word writes it: a paragraph per line, a run every three words, the runs
// taking turns at plain, bold, italic and red, as a transcriber's formatting does.
QByteArray transcriptDocx() {
    static const QByteArray kProperties[] = {{}, "<w:b/>", "<w:i/>", "<w:color w:val=\"C00000\"/>"};
    QByteArray body;
    int run = 0;
    for (const QString& line : splitLines(syntheticTranscript(10, 100'000, 30))) {
        body += "<w:p>";
        const QStringList words = line.split(u' ');
        for (qsizetype i = 0; i < words.size(); i += 3) {
            const QString text =
                words.mid(i, 3).join(u' ') + (i + 3 < words.size() ? u" "_s : QString());
            body += "<w:r><w:rPr>" + kProperties[run++ % 4] +
                    "</w:rPr><w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r>";
        }
        body += "</w:p>";
    }
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    // The package's content types and its relationship to the document, without which an
    // office suite does not take the file for a Word document.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://"
        "schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray relationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://"
        "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    return zipArchiveBytes({zipEntry(u"[Content_Types].xml"_s, types),
                            zipEntry(u"_rels/.rels"_s, relationships),
                            zipEntry(u"word/document.xml"_s, document)},
                           6);
}

struct Fixture {
    QByteArray docx = transcriptDocx();
    NarrowCodePage narrow{u"windows-1252"_s};
    QByteArray rtf;
    QTemporaryDir folder;
    QString docxPath = folder.filePath(u"transcript.docx"_s);
    QString firstLine; // the start of the text, which a conversion's output must hold

    Fixture() {
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        RichText rich(document.get());
        insertOfficeText(readOfficeDocument(docx, docxPath), *document);
        rtf = documentRtf(rich, narrow);
        firstLine = rich.text().section(u"\r\n"_s, 0, 0).left(60);
        QFile file(docxPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(docx) != docx.size())
            throw std::runtime_error("cannot write the benchmark's document");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The quickest of each benchmark's runs.
double g_docxSeconds = 1e9;
double g_rtfSeconds = 1e9;
double g_cliSeconds = 0;
double g_suiteSeconds = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// As the window opens it: the body read in pieces on the window runner's threads.
void BM_OpenDocx(benchmark::State& state) {
    Fixture& f = fixture();
    WindowRunner runner;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        insertOfficeText(readOfficeDocument(f.docx, f.docxPath, kMaxUnpackedBytes, runner),
                         *document);
        benchmark::DoNotOptimize(document->characterCount());
        g_docxSeconds = std::min(g_docxSeconds, secondsSince(start));
    }
    state.counters["docx_MB"] = double(f.docx.size()) / 1e6;
}

// Where the opening's time goes: unpacking and parsing alone, before the editor's model, on
// the window runner's threads (argument 1) or on this one.
void BM_ParseDocxOnly(benchmark::State& state) {
    Fixture& f = fixture();
    WindowRunner window;
    WorkRunner& runner = state.range(0) != 0 ? window : serialRunner();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            readOfficeDocument(f.docx, f.docxPath, kMaxUnpackedBytes, runner).runs.size());
    }
}

// The floor any reader on QXmlStreamReader has: its tokens of the document part, nothing done
// with them (argument 1: with namespaces resolved, as the reader has them).
void BM_XmlTokensOnly(benchmark::State& state) {
    Fixture& f = fixture();
    ZipReader zip(f.docx, u"x"_s, kMaxUnpackedBytes);
    const QByteArray xml = zip.read(u"word/document.xml"_s);
    state.counters["xml_MB"] = double(xml.size()) / 1e6;
    for (auto _ : state) {
        QXmlStreamReader reader(xml);
        reader.setNamespaceProcessing(state.range(0) != 0);
        qint64 n = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// Unpacking the document part alone.
void BM_UnzipOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        ZipReader zip(f.docx, u"x"_s, kMaxUnpackedBytes);
        benchmark::DoNotOptimize(zip.read(u"word/document.xml"_s).size());
    }
}

void BM_ReadRtfSameTextAndFormats(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        readRtf(f.rtf, *document, f.narrow);
        benchmark::DoNotOptimize(document->characterCount());
        g_rtfSeconds = std::min(g_rtfSeconds, secondsSince(start));
    }
    state.counters["rtf_MB"] = double(f.rtf.size()) / 1e6;
}

// Why the conversion into `out` is no conversion of the fixture's text (it is missing, or
// the text is not in it, in `encoding`), or empty when it is one.
QString notConverted(const QString& out, const Fixture& f, QStringConverter::Encoding encoding) {
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return u"no output file %1"_s.arg(out);
    QStringDecoder decode(encoding);
    const QString text = decode(file.readAll());
    if (!text.contains(f.firstLine))
        return u"%1 (%2 characters) does not hold the document's text"_s.arg(out).arg(text.size());
    return {};
}

// Runs `args` as a conversion into `out` and gives its time; the benchmark fails loudly (and
// no time counts) when the program failed or wrote no text.
std::optional<double> convert(benchmark::State& state, const QStringList& args, const QString& out,
                              QStringConverter::Encoding encoding) {
    QFile::remove(out);
    double seconds = 0;
    try {
        seconds = runChild(args).seconds;
    } catch (const std::exception& error) {
        state.SkipWithError(QString(args.front() + u": "_s + QString::fromUtf8(error.what()))
                                .toStdString()
                                .c_str());
        return std::nullopt;
    }
    if (const QString why = notConverted(out, fixture(), encoding); !why.isEmpty()) {
        state.SkipWithError(
            QString(args.front() + u" did not convert: "_s + why).toStdString().c_str());
        return std::nullopt;
    }
    return seconds;
}

void BM_CliConvertsDocxToText(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.folder.filePath(u"cli.txt"_s);
    for (auto _ : state) {
        const auto seconds = convert(state,
                                     {QString::fromUtf8(TESSMARK_CLI_PATH), u"convert"_s,
                                      f.docxPath, out, u"--format"_s, u"unicode"_s},
                                     out, QStringConverter::Utf16);
        if (!seconds) {
            g_cliSeconds = 0;
            break;
        }
        g_cliSeconds = g_cliSeconds > 0 ? std::min(g_cliSeconds, *seconds) : *seconds;
        state.SetIterationTime(*seconds);
    }
}

QString officeSuite() {
    for (const QString& name : {u"soffice"_s, u"libreoffice"_s}) {
        if (const QString path = QStandardPaths::findExecutable(name); !path.isEmpty())
            return path;
    }
    return {};
}

void BM_OfficeSuiteConvertsDocxToText(benchmark::State& state) {
    Fixture& f = fixture();
    const QString suite = officeSuite();
    if (suite.isEmpty()) {
        state.SkipWithError("no soffice or libreoffice on this machine: the office suite's row "
                            "and its ratio are skipped");
        return;
    }
    const QString outFolder = f.folder.filePath(u"suite"_s);
    QDir().mkpath(outFolder);
    const QString out = outFolder + u"/transcript.txt"_s;
    // A profile of its own, made by a first conversion that is not timed: the suite's first
    // start on a machine sets up a profile, which no later conversion does.
    const QStringList args{
        suite,           u"-env:UserInstallation=file://"_s + f.folder.filePath(u"profile"_s),
        u"--headless"_s, u"--convert-to"_s,
        u"txt:Text"_s,   u"--outdir"_s,
        outFolder,       f.docxPath};
    if (!convert(state, args, out, QStringConverter::Utf8))
        return;
    for (auto _ : state) {
        const auto seconds = convert(state, args, out, QStringConverter::Utf8);
        if (!seconds) {
            g_suiteSeconds = 0;
            break;
        }
        g_suiteSeconds = *seconds;
        state.SetIterationTime(*seconds);
    }
}

// The ratios of this run against their floors: opening the .docx at most 1.5 times the RTF
// reader's time, tessmark-cli at least 20 times faster than the office suite.
void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (g_rtfSeconds < 1e9 && g_docxSeconds < 1e9) {
        state.counters["docx_over_rtf"] = g_docxSeconds / g_rtfSeconds;
        state.counters["docx_over_rtf_ceiling"] = 1.5;
    }
    if (g_suiteSeconds > 0 && g_cliSeconds > 0) {
        state.counters["suite_over_cli"] = g_suiteSeconds / g_cliSeconds;
        state.counters["suite_over_cli_floor"] = 20;
    }
}

BENCHMARK(BM_OpenDocx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParseDocxOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmlTokensOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnzipOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRtfSameTextAndFormats)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CliConvertsDocxToText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OfficeSuiteConvertsDocxToText)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv);
}
