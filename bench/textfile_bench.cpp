#include "text/codepage.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

enum class Transcript { Utf8WithSignature, Utf8, Ascii, Ansi };

// About 10 MB of interview-like lines: mixed ASCII and CJK in UTF-8, with or without a
// signature; only ASCII; or Western ANSI with a few accents, which is not UTF-8 from its
// first line on.
QString writeTranscript(const QTemporaryDir& dir, Transcript kind) {
    const QString line =
        kind == Transcript::Ansi
            ? u"I: And how did you feel about the move? \u00C7a allait \u2014 it was fine."_s
            : u"I: And how did you feel about the move? 我们觉得还好 — it was fine, mostly."_s;
    QByteArray bytes =
        kind == Transcript::Utf8WithSignature ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    const QByteArray encoded = kind == Transcript::Ascii ? line.toLatin1()
                               : kind == Transcript::Ansi
                                   ? NarrowCodePage(u"windows-1252"_s).fromUnicode(line)
                                   : line.toUtf8();
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += encoded + "\r\n";
    const QString path = dir.filePath(u"transcript.txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void loadLines(benchmark::State& state, Transcript kind) {
    QTemporaryDir dir;
    const QString path = writeTranscript(dir, kind);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the transcript");
        return;
    }
    const NarrowCodePage western(u"windows-1252"_s);
    qint64 lines = 0;
    for (auto _ : state) {
        const QStringList list = loadTextLines(path, western);
        lines = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_LoadLinesUtf8_10MB(benchmark::State& state) {
    loadLines(state, Transcript::Utf8WithSignature);
}
// Without a signature the bytes are first checked to be UTF-8, in the same pass as decoding.
void BM_LoadLinesUtf8WithoutSignature_10MB(benchmark::State& state) {
    loadLines(state, Transcript::Utf8);
}
void BM_LoadLinesNarrow_10MB(benchmark::State& state) {
    loadLines(state, Transcript::Ascii);
}
void BM_LoadLinesAnsi_10MB(benchmark::State& state) {
    loadLines(state, Transcript::Ansi);
}

} // namespace

BENCHMARK(BM_LoadLinesUtf8_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinesUtf8WithoutSignature_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinesNarrow_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinesAnsi_10MB)->Unit(benchmark::kMillisecond);
