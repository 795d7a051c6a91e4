#include "cli/tablecommand.h"

#include "cli/clifiles.h"

#include "plaintext/plaintextdocument.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

QList<CodedDocument> readCodedDocuments(const TTagArray& tags, const QStringList& paths) {
    QList<CodedDocument> documents;
    for (const QString& path : paths) {
        documents.append(codeDocument(tags, QFileInfo(path).fileName(),
                                      readPlainTextDocument(path, NarrowCodePage::system())));
    }
    return documents;
}

int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    const TableWriter& write) {
    QStringList rest = args;
    const bool tsv = rest.removeAll(u"--tsv"_s) > 0;
    QString output;
    if (!takeOption(rest, u"--output"_s, output) || rest.size() < 2) {
        err << "usage: tessmark-cli " << name << " CODELIST DOCUMENT... [--tsv] [--output FILE]\n";
        return 2;
    }
    const TableFormat format = tsv ? TableFormat::Tsv : TableFormat::Csv;
    try {
        const TTagArray tags = loadCodeListFile(rest[0]);
        const QList<CodedDocument> documents = readCodedDocuments(tags, rest.mid(1));
        if (output.isEmpty()) {
            out.flush();
            QFile standardOutput;
            if (!standardOutput.open(stdout, QIODevice::WriteOnly))
                throw AppError(
                    u"Cannot write to standard output. %1"_s.arg(standardOutput.errorString()));
            write(standardOutput, tags, documents, format);
            return 0;
        }
        QSaveFile file(output);
        file.setDirectWriteFallback(true);
        const QString shown = QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath());
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(u"Cannot create file \"%1\". %2"_s.arg(shown, file.errorString()));
        write(file, tags, documents, format);
        if (!file.commit())
            throw AppError(u"Cannot write file \"%1\". %2"_s.arg(shown, file.errorString()));
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
