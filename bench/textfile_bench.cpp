#include "text/codepage.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// About 10 MB of interview-like lines, mixed ASCII and CJK, in the given encoding.
QString writeTranscript(const QTemporaryDir& dir, bool utf8) {
    const QString line =
        u"I: And how did you feel about the move? 我们觉得还好 — it was fine, mostly."_s;
    QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    const QByteArray encoded = utf8 ? line.toUtf8() : line.toLatin1();
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += encoded + "\r\n";
    const QString path = dir.filePath(utf8 ? u"utf8.txt"_s : u"narrow.txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void loadLines(benchmark::State& state, bool utf8) {
    QTemporaryDir dir;
    const QString path = writeTranscript(dir, utf8);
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
    loadLines(state, true);
}
void BM_LoadLinesNarrow_10MB(benchmark::State& state) {
    loadLines(state, false);
}

} // namespace

BENCHMARK(BM_LoadLinesUtf8_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinesNarrow_10MB)->Unit(benchmark::kMillisecond);
