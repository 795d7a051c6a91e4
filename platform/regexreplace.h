#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class RegexEngine;

// A replace-all template read once: runs of literal text and references to groups.
class ReplaceTemplate {
public:
    explicit ReplaceTemplate(QStringView text);

    // Appends the expansion for the engine's current match to `out`.
    void expandInto(QString& out, const RegexEngine& engine) const;

    // How many characters expandInto would append for the engine's current match.
    qsizetype expandedSize(const RegexEngine& engine) const;

private:
    struct Piece {
        QString literal;
        int group = -1; // -1: literal piece; 15 and above expand to nothing
    };
    QList<Piece> m_pieces;
};
