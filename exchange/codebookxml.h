#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

class QXmlStreamWriter;
class XmlInput;

// What a codebook's Description of `tag` holds: its memo, or its one-line description when
// it has no memo.
QString codebookDescription(const TTagInfo& tag);

// A code as a codebook holds it.
struct CodebookCode {
    QUuid guid;
    QString name;
    QString colorText;     // RRGGBB, empty when the codebook gives no colour
    QString description;   // line breaks made spaces
    qsizetype group = 0;   // codes of one group follow each other; see readCodes
    qsizetype parent = -1; // the index of the code it is nested in, -1 for a top-level one
    QString memo = {};     // the description with its line breaks, when it has any (LF)
};
using Codebook = QList<CodebookCode>;

// Writes a "Codes" element with every named code of `tags` in tree order (see codeTreeOrder),
// each nested in its parent's element, with the GUID `guids` holds for it (see codeGuids),
// its name, colour and description: the code's memo, or its description when it has none.
// `level` is the number of elements open around it; with the writer's auto-formatting on, the
// lines are indented as it would, one step further for each of the first few levels below
// "Codes" and no further below them.
void writeCodes(QXmlStreamWriter& xml, const TTagArray& tags, const QList<QUuid>& guids, int level);

// The bytes of a REFI-QDA codebook file (.qdc) of `tags`.
QByteArray codebookFileBytes(const TTagArray& tags);

// Reads the "Codes" element `xml` stands on into `codes`, nested codes flattened in document
// order, each with the code it is nested in. A top-level code with codes below it makes a group of
// its own with them; top-level codes without any form groups of their neighbours. Throws AppError
// for a code without name or with a GUID that is malformed or used twice.
void readCodes(XmlInput& xml, Codebook& codes);

// The codes of the REFI-QDA codebook `bytes` read from the file `fileName`. Throws
// AppError with the line for malformed XML, a DOCTYPE, a file that is not a codebook or one
// without codes.
Codebook readCodebookFile(const QByteArray& bytes, const QString& fileName);
