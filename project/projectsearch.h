#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One place where Find in Project found its expression: in the document's text as the
// editor shows it (tags included), UTF-16 positions.
struct SearchHit {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype line = 1; // from 1
    QString before;     // the text of its line before it, at most a few dozen characters
    QString match;
    QString after;
};

// How Find in Project searches: an expression in the code lists' dialect, or the text as it
// is; case as the user chose.
struct SearchQuery {
    QString text;
    bool expression = false;
    bool matchCase = false;
};

// The most places Find in Project lists of one document.
inline constexpr qsizetype kSearchLimit = 10000;

// The hits of `query` in `text`, in order, at most `limit` of them; `cut`, when given, is set
// to whether the text holds more. An empty query finds nothing. Throws AppError when the
// expression is malformed or runs away.
QList<SearchHit> searchText(const QString& text, const SearchQuery& query,
                            qsizetype limit = kSearchLimit, bool* cut = nullptr);

// The status of Find in Project once `listed` places are listed, and more are in the documents
// shown as `cutDocuments`, of which only the first `limit` each are listed: "2 places found";
// "At least 10001 places found; only the first 10000 in “a.txt” are listed", naming up to
// three such documents.
QString searchSummary(qsizetype listed, const QStringList& cutDocuments,
                      qsizetype limit = kSearchLimit);
