#include "document/textview.h"

#include "document/richtext.h"

#include <QTextCharFormat>
#include <QTextDocument>

using namespace Qt::StringLiterals;

TextView::TextView(RichText& rich) : m_rich(rich), m_cursor(rich.document()) {}

TextView::~TextView() = default;

void TextView::enableHistory() {
    m_rich.enableHistory([this] { return cursor(); },
                         [this](const QTextCursor& selection) { setCursor(selection); });
}

QTextCursor TextView::cursor() const {
    return m_cursor;
}

void TextView::setCursor(const QTextCursor& cursor) {
    m_cursor = cursor;
}

qsizetype TextView::selStart() const {
    return m_rich.toTextPos(cursor().selectionStart());
}

qsizetype TextView::selLength() const {
    const QTextCursor c = cursor();
    return m_rich.toTextPos(c.selectionEnd()) - m_rich.toTextPos(c.selectionStart());
}

void TextView::setSelStart(qsizetype start) {
    QTextCursor c = cursor();
    c.setPosition(m_rich.toDocPos(start));
    setCursor(c);
}

void TextView::setSelLength(qsizetype length) {
    QTextCursor c = cursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(m_rich.toDocPos(m_rich.toTextPos(start) + qMax<qsizetype>(length, 0)),
                  QTextCursor::KeepAnchor);
    setCursor(c);
}

QString TextView::selText() const {
    QString selected = cursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u"\r\n"_s);
    return selected;
}

void TextView::replaceSelection(const QString& text) {
    QTextCursor c = cursor();
    m_rich.insertPlain(c, text, c.charFormat());
    setCursor(c);
}

void TextView::mergeIntoSelection(const QTextCharFormat& format) {
    QTextCursor c = cursor();
    ++m_rich.m_ownFormatChange;
    c.mergeCharFormat(format);
    --m_rich.m_ownFormatChange;
    setCursor(c); // an empty selection keeps the format for what is typed there
}

void TextView::setSelColor(ColorValue color) {
    QTextCharFormat format;
    format.setForeground(toQColor(color));
    mergeIntoSelection(format);
}

void TextView::setSelStyles(quint8 styles) {
    mergeIntoSelection(stylesFormat(styles));
}

void TextView::setSelSize(double points) {
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeIntoSelection(format);
}

void TextView::setSelFontName(const QString& name) {
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeIntoSelection(format);
}
