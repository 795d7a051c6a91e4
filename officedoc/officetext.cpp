/*
 * Collects a document's text with the runs that style it, then puts the result into an editor's
 * document or gives it out as plain text. OfficeTextBuilder keeps each distinct attribute set
 * once; a run stores that set's index and the position where the run ends, so it begins where the
 * run before it ended. The append functions add text first and then call extendRun, which reads
 * the new length. take() hands the result over, and the free functions below only read it.
 */
#include "officedoc/officetext.h"

#include "document/runinserter.h"
#include "text/apperror.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// Equal attributes must hash equal for m_indices to find them, so only fields that equality
// compares may go in here.
size_t qHash(const CharAttributes& attributes, size_t seed) {
    return qHashMulti(seed, attributes.fontName, attributes.pointSize, attributes.color.packed(),
                      attributes.styles);
}

int OfficeTextBuilder::indexOf(const CharAttributes& attributes) {
    // Runs in a row mostly share their attributes: the last set is compared before hashing.
    if (m_lastIndex >= 0 && attributes == m_last)
        return m_lastIndex;
    auto found = m_indices.constFind(attributes);
    if (found == m_indices.constEnd()) {
        // The size is taken before the append, so it is the slot the new set gets: with two sets
        // held, the third gets index 2.
        found = m_indices.insert(attributes, int(m_text.attributes.size()));
        m_text.attributes.append(attributes);
    }
    m_last = attributes;
    m_lastIndex = *found;
    return m_lastIndex;
}

void OfficeTextBuilder::extendRun(int attributes) {
    // The text must already be added. "ab" and "c" in set 0, then "d" in set 1, give the runs {3,
    // 0} and {4, 1}.
    if (!m_text.runs.isEmpty() && m_text.runs.last().attributes == attributes)
        m_text.runs.last().end = m_text.text.size();
    else
        m_text.runs.append({m_text.text.size(), attributes});
}

void OfficeTextBuilder::append(QStringView text, const CharAttributes& attributes) {
    // Returns before indexOf, so that empty text registers no attributes and adds no run.
    if (text.isEmpty())
        return;
    const int index = indexOf(attributes);
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only these few differ from what the text holds; most text has none of them.
        if (c != u'\n' && c != u'\r' && c != u'\u2029' && c != u'\uFDD0' && c != u'\uFDD1')
            continue;
        // Copies the stretch since the last special character in one go: "a\nb" goes in as "a", a
        // space and, after the loop, "b".
        m_text.text += text.sliced(from, i - from);
        if (c == u'\n' || c == u'\r')
            m_text.text += u' ';
        else if (c == u'\u2029')
            m_text.text += u'\n';
        from = i + 1;
    }
    m_text.text += text.sliced(from);
    extendRun(index);
}

void OfficeTextBuilder::appendChar(char16_t c, const CharAttributes& attributes) {
    const int index = indexOf(attributes);
    // Nothing is replaced here, so a "\n" given to this method breaks the paragraph, where append
    // would make it a space.
    m_text.text += QChar(c);
    extendRun(index);
}

void OfficeTextBuilder::append(const OfficeText& read, const QList<qsizetype>& stops,
                               const std::function<void(qsizetype)>& atStop) {
    // The attributes get their indices here in the order the runs first use them, as
    // reading the text at once gives them.
    QList<int> indices(read.attributes.size(), -1);
    qsizetype stop = 0;
    qsizetype start = 0;
    // Copies from `start` up to `end` and moves `start` on, so successive calls cover the text
    // without gap or overlap. An index of -1 marks a set of `read` not used yet.
    const auto copy = [&](qsizetype end, int attributes) {
        int& index = indices[attributes];
        if (index < 0)
            index = indexOf(read.attributes[attributes]);
        m_text.text += QStringView(read.text).sliced(start, end - start);
        extendRun(index);
        start = end;
    };
    for (const OfficeText::Run& run : read.runs) {
        // A stop at a run's end waits for the next run, where it equals `start` and nothing is
        // copied before it. With runs ending at 3 and 6 and stops 1, 3 and 6, the copies are 0-1,
        // 1-3 and 3-6, and the last stop is called by the loop after the runs.
        for (; stop < stops.size() && stops[stop] < run.end; ++stop) {
            if (stops[stop] > start)
                copy(stops[stop], run.attributes);
            atStop(stop);
        }
        copy(run.end, run.attributes);
    }
    for (; stop < stops.size(); ++stop)
        atStop(stop);
    for (size_t kind = 0; kind < read.leftOut.size(); ++kind)
        m_text.leftOut[kind] += read.leftOut[kind];
}

OfficeText OfficeTextBuilder::take() {
    // The indices point into the attribute list about to be handed out, so they go with it; -1
    // keeps indexOf from trusting the stale m_last.
    m_indices.clear();
    m_lastIndex = -1;
    return std::exchange(m_text, {});
}

void insertOfficeText(const OfficeText& read, QTextDocument& document) {
    // One edit: the layout hears of the new text once, not once per run.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    {
        // The inner scope destroys the inserter before endEditBlock, so whatever its destructor
        // does still belongs to the edit.
        RunInserter runs(document);
        // The sizes past the editor's cap are settled in the order the runs use them.
        QList<std::optional<CharAttributes>> usable(read.attributes.size());
        qsizetype start = 0;
        for (const OfficeText::Run& run : read.runs) {
            auto& attributes = usable[run.attributes];
            if (!attributes) {
                attributes = read.attributes[run.attributes];
                attributes->pointSize = runs.usableSize(attributes->pointSize);
            }
            runs.append(QStringView(read.text).sliced(start, run.end - start), *attributes);
            start = run.end;
        }
    }
    edit.endEditBlock();
}

QString officePlainText(const OfficeText& read) {
    QString text = read.text;
    text.replace(u'\n', u"\r\n"_s);
    return text;
}

void checkParagraphsShowable(const OfficeText& read, const QString& fileName, qsizetype cap) {
    // No paragraph can be longer than the whole text, so a text within the cap needs no scan.
    if (read.text.size() <= cap)
        return;
    qsizetype longest = 0;
    // `from` may equal the size: a text ending in "\n" has one last empty paragraph, after which
    // `from` passes the size and the loop ends.
    for (qsizetype from = 0; from <= read.text.size();) {
        qsizetype end = read.text.indexOf(u'\n', from);
        if (end < 0)
            end = read.text.size();
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    if (longest > cap)
        throw AppError(u"\"%1\" holds a paragraph of %2 characters, longer than the %3 the "
                       u"editor can show; break it in its word processor, or read the document "
                       u"with tessmark-cli, which takes any length"_s.arg(
                           fileName, QString::number(longest), QString::number(cap)));
}

QString leftOutNote(const OfficeText& read, const QString& fileName) {
    // The rows follow the order of LeftOut, whose value is the index; a new kind needs its row
    // here.
    static const char16_t* const kNames[][2] = {
        {u"header", u"headers"},
        {u"footer", u"footers"},
        {u"footnote", u"footnotes"},
        {u"endnote", u"endnotes"},
        {u"comment", u"comments"},
        {u"text box", u"text boxes"},
        {u"ruby annotation", u"ruby annotations"},
    };
    QStringList parts;
    for (size_t kind = 0; kind < read.leftOut.size(); ++kind) {
        if (const int count = read.leftOut[kind]; count > 0)
            parts.append(u"%1 %2"_s.arg(count).arg(QStringView(kNames[kind][count == 1 ? 0 : 1])));
    }
    if (parts.isEmpty())
        return {};
    // The last part is set apart for the "and": three parts read "1 header, 2 footnotes and 3
    // comments", a single one stands alone.
    const QString last = parts.takeLast();
    const QString list = parts.isEmpty() ? last : parts.join(u", "_s) + u" and "_s + last;
    return u"\"%1\": not read: %2."_s.arg(fileName, list);
}
