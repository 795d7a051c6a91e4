#include "document/richtext.h"

#include "document/edithistory.h"
#include "text/lines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// How many characters a long run over the text handles between two turns of `between`.
constexpr qsizetype kPart = 1 << 18;

// How far a cached block is walked forward before a binary search is cheaper.
constexpr int kMaxWalk = 32;

// Qt makes a paragraph of CR, LF and CR LF alike; CR LF must make one, not two.
QString withLfBreaks(const QString& text) {
    if (!text.contains(u'\r'))
        return text;
    QString normal = text;
    normal.replace(u"\r\n"_s, u"\n"_s);
    normal.replace(u'\r', u'\n');
    return normal;
}

enum class WordClass { None, Word, Ideograph };

// Ideographs, kana and hangul are words of one character each, so a whole-word search for
// Chinese text still finds it inside a sentence.
WordClass wordClass(QChar c) {
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return WordClass::Ideograph;
    default:
        return c.isLetterOrNumber() || c == u'_' ? WordClass::Word : WordClass::None;
    }
}

bool isWordBoundary(QStringView text, qsizetype at) {
    if (at <= 0 || at >= text.size())
        return true;
    return !(wordClass(text[at - 1]) == WordClass::Word && wordClass(text[at]) == WordClass::Word);
}

// The layout of a document that is never shown: it measures and draws nothing. Qt reports
// the changes of a document only once it has a layout.
class UnshownLayout : public QAbstractTextDocumentLayout {
public:
    explicit UnshownLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

RichText::RichText(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    m_defaults.fontName = u"Tahoma"_s;
    m_defaults.pointSize = 14;
    connect(m_document, &QTextDocument::contentsChange, this, &RichText::onContentsChange);
}

RichText::~RichText() = default;

QTextDocument* RichText::newDocument(QObject* parent) {
    auto* document = new QTextDocument(parent);
    document->setDocumentLayout(new UnshownLayout(document));
    return document;
}

void RichText::onContentsChange(int position, int removed, int added) {
    // Our own formatting moves no text, so what is cached about positions stays true; and
    // as a view, not an edit, it is no step of the history either.
    if (m_ownFormatChange == 0) {
        ++m_textRevision;
        m_cache.reset();
        m_text.reset();
        if (m_history)
            m_history->contentsChanged(position, removed, added);
    }
    Q_EMIT changed();
}

void RichText::enableHistory(std::function<QTextCursor()> selection,
                             std::function<void(const QTextCursor&)> select) {
    m_document->setUndoRedoEnabled(false);
    if (!m_history)
        m_history =
            std::make_unique<EditHistory>(m_document, std::move(selection), std::move(select));
}

bool RichText::canUndo() const {
    return m_history && m_history->canUndo();
}

bool RichText::canRedo() const {
    return m_history && m_history->canRedo();
}

void RichText::undo() {
    if (m_history)
        m_history->undo();
}

void RichText::redo() {
    // Signalled once the history is in order again: the highlighting it asks for lets
    // events through, and an edit may come in meanwhile.
    if (m_history && m_history->redo())
        Q_EMIT recolourNeeded();
}

RichText::EditStep::EditStep(RichText& text, qsizetype reach, bool typing, bool recoloured,
                             const std::function<void()>& between) {
    if (text.m_history && !text.m_history->isOpen()) {
        m_history = text.m_history.get();
        m_history->open(reach, typing, recoloured, between);
    }
}

RichText::EditStep::~EditStep() {
    if (m_history)
        m_history->close();
}

QString RichText::text() const {
    return text({});
}

QString RichText::text(const std::function<void()>& between) const {
    // Building the text of a large document takes a while: `between` runs after every
    // quarter of a million characters, and an edit it lets in starts the building again.
    while (!m_text) {
        const quint64 revision = m_textRevision;
        QString text;
        text.reserve(m_document->characterCount() + m_document->blockCount());
        qsizetype sinceBetween = 0;
        bool whole = true;
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            if (block != m_document->begin())
                text += u"\r\n";
            text += block.text();
            sinceBetween += block.length();
            if (between && sinceBetween >= kPart && block.next().isValid()) {
                sinceBetween = 0;
                between();
                if (m_text || m_textRevision != revision) {
                    whole = false;
                    break;
                }
            }
        }
        if (whole)
            m_text = std::move(text);
    }
    return *m_text;
}

bool RichText::isBlank() const {
    if (m_text)
        return ::isBlank(*m_text);
    // Paragraph breaks are blank themselves: only the paragraphs' own text counts.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (!::isBlank(block.text()))
            return false;
    }
    return true;
}

qsizetype RichText::textLength() const {
    return qsizetype(m_document->characterCount() - 1) + (m_document->blockCount() - 1);
}

RichText::BlockPosition RichText::blockAtText(qsizetype position) const {
    const auto textStartOf = [](const QTextBlock& block) {
        return qsizetype(block.position()) + block.blockNumber();
    };
    if (m_cache && m_cache->textStart <= position) {
        BlockPosition walk = *m_cache;
        for (int step = 0; step < kMaxWalk; ++step) {
            const QTextBlock next = walk.block.next();
            const qsizetype nextStart = walk.textStart + walk.block.length() + 1;
            if (!next.isValid() || nextStart > position) {
                m_cache = walk;
                return walk;
            }
            walk = {next, walk.docStart + walk.block.length(), nextStart};
        }
    }
    int low = 0;
    int high = m_document->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (textStartOf(m_document->findBlockByNumber(middle)) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = m_document->findBlockByNumber(low);
    m_cache = BlockPosition{block, block.position(), textStartOf(block)};
    return *m_cache;
}

int RichText::toDocPos(qsizetype position) const {
    const BlockPosition at = blockAtText(qBound<qsizetype>(0, position, textLength()));
    const qsizetype offset = qMax<qsizetype>(position - at.textStart, 0);
    const int textLength = at.block.length() - 1;
    // The CR of a break maps to the paragraph's end, the LF to the next paragraph's start.
    const int doc = offset <= textLength ? at.docStart + int(offset) : at.docStart + textLength + 1;
    return qMin(doc, m_document->characterCount() - 1);
}

qsizetype RichText::toTextPos(int docPosition) const {
    return qsizetype(docPosition) + m_document->findBlock(docPosition).blockNumber();
}

void RichText::insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& format) {
    c.insertText(withLfBreaks(text), format);
}

void RichText::replaceRange(qsizetype start, qsizetype length, const QString& text) {
    QTextCursor c(m_document);
    c.setPosition(toDocPos(start));
    c.setPosition(toDocPos(start + qMax<qsizetype>(length, 0)), QTextCursor::KeepAnchor);
    insertPlain(c, text, c.charFormat());
}

void RichText::formatRange(qsizetype start, qsizetype length, const QTextCharFormat& format) {
    QTextCursor c(m_document);
    c.setPosition(toDocPos(start));
    c.setPosition(toDocPos(start + length), QTextCursor::KeepAnchor);
    ++m_ownFormatChange;
    c.mergeCharFormat(format);
    --m_ownFormatChange;
}

RichText::FormatBatch::FormatBatch(RichText& text) : m_text(text), m_edit(text.m_document) {
    open();
}

RichText::FormatBatch::~FormatBatch() {
    close();
}

void RichText::FormatBatch::open() {
    ++m_text.m_ownFormatChange;
    m_edit.beginEditBlock();
}

void RichText::FormatBatch::apply(qsizetype start, qsizetype length,
                                  const QTextCharFormat& format) {
    m_edit.setPosition(m_text.toDocPos(start));
    m_edit.setPosition(m_text.toDocPos(start + length), QTextCursor::KeepAnchor);
    m_edit.mergeCharFormat(format);
}

void RichText::FormatBatch::close() {
    m_edit.endEditBlock(); // the layout and the change notification hear of it now
    --m_text.m_ownFormatChange;
}

CharAttributes RichText::attributesAt(qsizetype position) const {
    // A cursor reports the format of the character before it.
    QTextCursor c(m_document);
    c.setPosition(qMin(toDocPos(position) + 1, m_document->characterCount() - 1));
    return attributesOf(c.charFormat(), m_defaults);
}

void RichText::setDefaultColor(ColorValue color) {
    m_defaults.color = color;
    Q_EMIT defaultColorChanged(color);
}

qsizetype RichText::find(const QString& what, qsizetype start, qsizetype length, bool matchCase,
                         bool wholeWord) const {
    if (what.isEmpty())
        return -1;
    const QString all = text();
    const qsizetype end = qMin(all.size(), start + length);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = all.indexOf(what, qMax<qsizetype>(start, 0), cs);
         at >= 0 && at + what.size() <= end; at = all.indexOf(what, at + 1, cs)) {
        if (!wholeWord || (isWordBoundary(all, at) && isWordBoundary(all, at + what.size())))
            return at;
    }
    return -1;
}

void RichText::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    QTextCursor c(m_document);
    c.movePosition(QTextCursor::End);
    QString joined;
    if (!c.block().text().isEmpty())
        joined += u'\n';
    for (const QString& line : lines)
        joined += withLfBreaks(line) + u'\n';
    c.insertText(joined, QTextCharFormat());
}

void RichText::setText(const QString& text, const std::function<void()>& between) {
    if (text == this->text(between))
        return;
    QTextCursor c(m_document);
    if (!between) {
        c.select(QTextCursor::Document);
        insertPlain(c, text, QTextCharFormat());
        return;
    }
    // The old text goes and the new one comes in parts of about a quarter of a million
    // characters; a new part ends after a line break when one is near, never inside a CR LF
    // or a surrogate pair.
    for (int end = m_document->characterCount() - 1; end > 0;) {
        const int start = qMax(0, end - int(kPart));
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        end = start;
        between();
    }
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = qMin(text.size(), from + kPart);
        if (to < text.size()) {
            const qsizetype lineEnd = text.lastIndexOf(u'\n', to - 1);
            if (lineEnd > from)
                to = lineEnd + 1;
            else if (text[to - 1] == u'\r' || text[to - 1].isHighSurrogate())
                --to;
        }
        c.insertText(withLfBreaks(text.mid(from, to - from)), QTextCharFormat());
        from = to;
        between();
    }
}

void RichText::clear() {
    m_document->clear();
}
