#pragma once

#include "regex/regexdialect.h"

#include <QList>
#include <QString>
#include <QStringView>

// A replace-all template whose expansion is exactly `text`: a backslash before each $ and \,
// every other character as written.
QString literalTemplate(QStringView text);

// A replace-all template read once: runs of literal text and references to groups. It knows
// no engine: the caller says what each group of the current match holds.
class ReplaceTemplate {
public:
    explicit ReplaceTemplate(QStringView text);

    // Appends the expansion to `out`; `group(n)` gives the text of group n of the current match
    // (empty when it took no part).
    template <typename GroupText> void expandInto(QString& out, GroupText group) const {
        for (const Piece& piece : m_pieces) {
            if (piece.group < 0)
                out += piece.literal;
            else if (piece.group < kNoGroup)
                out += group(piece.group);
        }
    }

    // How many characters expandInto would append.
    template <typename GroupText> qsizetype expandedSize(GroupText group) const {
        qsizetype size = 0;
        for (const Piece& piece : m_pieces) {
            if (piece.group < 0)
                size += piece.literal.size();
            else if (piece.group < kNoGroup)
                size += QStringView(group(piece.group)).size();
        }
        return size;
    }

    // Group numbers above the dialect's limit stand for nothing, however large they are written.
    static constexpr int kNoGroup = kMaxGroups + 1;

    // A run of literal text, or a reference to a group.
    struct Piece {
        QString literal;
        int group = -1;     // -1: literal piece
        qsizetype from = 0; // where the piece begins in the template text
    };
    // The pieces in template order; literal runs between two references are joined.
    const QList<Piece>& pieces() const { return m_pieces; }

private:
    QList<Piece> m_pieces;
};
