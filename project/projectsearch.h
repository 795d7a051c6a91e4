#pragma once

#include <QList>
#include <QString>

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

// The hits of `query` in `text`, in order, at most `limit` of them. An empty query finds
// nothing. Throws AppError when the expression is malformed or runs away.
QList<SearchHit> searchText(const QString& text, const SearchQuery& query, qsizetype limit = 10000);
