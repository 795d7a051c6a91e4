#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <random>

// A code table of `count` codes named "Code N" with the tags <KN> and </KN>.
inline TTagArray corpusCodes(int count) {
    TTagArray tags;
    for (int i = 0; i < count; ++i) {
        TTagInfo tag;
        tag.Name = QStringLiteral("Code %1").arg(i);
        tag.Abbr = QStringLiteral("K%1").arg(i);
        tag.BeginTag = QStringLiteral("<K%1>").arg(i);
        tag.EndTag = QStringLiteral("</K%1>").arg(i);
        tag.ColorText =
            QStringLiteral("%1").arg(0x102030 * (i + 1) % 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
        tags.append(tag);
    }
    return tags;
}

// A coded document of `blocks` blocks over codes <K0> to <K(codes-1)>: plain stretches with
// emoji, other scripts, commas, quotes and CR LF; single, nested (also on the very same
// text), doubly nested and crossing segments. Every line ends in CR LF, as documents read
// from files do; codes never overlap themselves.
inline QString corpusDocument(unsigned seed, int blocks, int codes) {
    std::mt19937 random(seed);
    static const char16_t* const pieces[] = {u"plain words ",
                                             u"emoji \U0001F600 here ",
                                             u"line\r\n",
                                             u"\u00FCmlaut ",
                                             u"\u6F22\u5B57 ",
                                             u"a, \"quoted\" one ",
                                             u"\U0001F469\u200D\U0001F4BB team\r\n",
                                             u"tab\there "};
    const auto text = [&] {
        QString piece;
        const int count = 1 + int(random() % 3);
        for (int i = 0; i < count; ++i)
            piece += QString::fromUtf16(pieces[random() % std::size(pieces)]);
        return piece;
    };
    // Distinct codes for the segments of one block.
    const auto pick = [&](int n) {
        QList<int> chosen;
        while (chosen.size() < n) {
            const int code = int(random() % unsigned(codes));
            if (!chosen.contains(code))
                chosen.append(code);
        }
        return chosen;
    };
    const auto open = [](int code) { return QStringLiteral("<K%1>").arg(code); };
    const auto close = [](int code) { return QStringLiteral("</K%1>").arg(code); };
    QString document;
    for (int block = 0; block < blocks; ++block) {
        switch (random() % 6) {
        case 0:
            document += text();
            break;
        case 1: {
            const QList<int> c = pick(1);
            document += open(c[0]) + text() + close(c[0]);
            break;
        }
        case 2: {
            const QList<int> c = pick(2);
            document +=
                open(c[0]) + text() + open(c[1]) + text() + close(c[1]) + text() + close(c[0]);
            break;
        }
        case 3: {
            const QList<int> c = pick(2);
            document +=
                open(c[0]) + text() + open(c[1]) + text() + close(c[0]) + text() + close(c[1]);
            break;
        }
        case 4: {
            const QList<int> c = pick(2);
            document += open(c[0]) + open(c[1]) + text() + close(c[1]) + close(c[0]);
            break;
        }
        default: {
            const QList<int> c = pick(3);
            document += open(c[0]) + text() + open(c[1]) + open(c[2]) + text() + close(c[2]) +
                        text() + close(c[1]) + close(c[0]);
            break;
        }
        }
        document += text();
    }
    if (!document.endsWith(u"\r\n"))
        document += u"\r\n";
    return document;
}

// What xmllint says against `xml` under the schema file `schema` of tests/exchange/schemas/:
// nothing when the file is valid. Without xmllint (Debian package libxml2-utils) or the
// schema nothing is checked, which is a complaint as well.
inline QString schemaComplaint(const QByteArray& xml, const QString& schema) {
    const QString schemaPath = QStringLiteral(TESSMARK_REFI_SCHEMA_DIR "/") + schema;
    if (!QFile::exists(schemaPath))
        return QStringLiteral("no schema at ") + schemaPath;
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("no xmllint (Debian package libxml2-utils)");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return QStringLiteral("cannot write a temporary file");
    file.close();
    QProcess process;
    process.start(xmllint,
                  {QStringLiteral("--noout"), QStringLiteral("--schema"), schemaPath, path});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // A crash or a refusal is never a pass, even when xmllint says nothing.
        const QString said = QString::fromUtf8(process.readAllStandardError());
        return said.isEmpty()
                   ? QStringLiteral("xmllint failed with status %1").arg(process.exitCode())
                   : said;
    }
    return {};
}
