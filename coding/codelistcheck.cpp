#include "coding/codelistcheck.h"

#include "codelist/codelistfile.h"
#include "codelist/codetree.h"
#include "codelist/loadtagfile.h"
#include "coding/autocode.h"
#include "coding/codematcher.h"
#include "regex/regexdialect.h"
#include "regex/regexengine.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/literalfinder.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tags of this many characters together always fit the engine's program.
constexpr qsizetype kTagsSurelySearched = 1000;

bool isCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

// The 0-based position a dialect message ends with (" (pos N)", N from 1), or -1.
qsizetype positionIn(const QString& message) {
    static const QRegularExpression pos(u" \\(pos (\\d+)\\)$"_s);
    const QRegularExpressionMatch match = pos.match(message);
    return match.hasMatch() ? match.captured(1).toLongLong() - 1 : -1;
}

struct TagOf {
    CodeField field;
    const QString& text;
    QString words; // "begin tag" or "end tag"
};

// A code's begin tag or end tag.
struct TagPlace {
    qsizetype entry;
    bool end;
};

// For each tag of a code of a list, the tags of codes that hold it (it itself among them), in
// entry order, each code's begin tag before its end tag. The tags are looked for in each other
// with the literal finder, so a list of many codes is checked in about linear time; the places
// are kept in one array, those of each tag text side by side.
class TagHolders {
public:
    explicit TagHolders(const TTagArray& tags) : m_own(2 * tags.size(), -1) {
        // Each tag text once, numbered in entry order.
        std::vector<QStringView> texts;
        for (const TTagInfo& tag : tags) {
            if (!isCode(tag))
                continue;
            texts.push_back(tag.BeginTag);
            texts.push_back(tag.EndTag);
        }
        const LiteralFinder finder(texts);
        m_texts = finder.size();
        for (qsizetype j = 0; j < tags.size(); ++j) {
            if (!isCode(tags[j]))
                continue;
            for (const bool end : {false, true})
                m_own[2 * j + end] = finder.numberOf(end ? tags[j].EndTag : tags[j].BeginTag);
        }
        // Every (text, holder) pair in entry order, then sorted by text without changing that
        // order; a text held twice in one tag counts once.
        std::vector<std::pair<qsizetype, TagPlace>> pairs;
        std::vector<qsizetype> lastHolder(size_t(m_texts), -1);
        for (qsizetype j = 0; j < tags.size(); ++j) {
            if (!isCode(tags[j]))
                continue;
            for (const bool end : {false, true}) {
                const QStringView text = end ? tags[j].EndTag : tags[j].BeginTag;
                const qsizetype holder = 2 * j + end;
                finder.forEachOccurrence(text, [&](qsizetype, qsizetype number) {
                    if (lastHolder[size_t(number)] == holder)
                        return;
                    lastHolder[size_t(number)] = holder;
                    pairs.push_back({number, {j, end}});
                });
            }
        }
        m_start.assign(size_t(m_texts) + 1, 0);
        for (const auto& pair : pairs)
            ++m_start[size_t(pair.first) + 1];
        for (size_t id = 1; id < m_start.size(); ++id)
            m_start[id] += m_start[id - 1];
        m_places.resize(pairs.size());
        std::vector<qsizetype> next(m_start.begin(), m_start.end() - 1);
        for (const auto& pair : pairs)
            m_places[size_t(next[size_t(pair.first)]++)] = pair.second;
    }

    // The holders of code j's begin or end tag; none for an empty one.
    std::span<const TagPlace> of(qsizetype j, bool end) const {
        const qsizetype id = m_own[2 * j + end];
        if (id < 0)
            return {};
        return std::span<const TagPlace>(m_places).subspan(
            size_t(m_start[size_t(id)]), size_t(m_start[size_t(id) + 1] - m_start[size_t(id)]));
    }

private:
    qsizetype m_texts = 0;          // the distinct tag texts, numbered from 0
    QList<qsizetype> m_own;         // the number of code j's begin (2j) and end (2j+1) tag
    std::vector<qsizetype> m_start; // where each text's holders start in m_places
    std::vector<TagPlace> m_places;
};

} // namespace

std::optional<ExpressionError> checkExpression(const QString& expression, bool caseSensitive,
                                               bool unicode) {
    if (isBlank(expression))
        return std::nullopt; // Auto Code passes over such a code
    try {
        translateDialect(expression, !caseSensitive, unicode);
    } catch (const AppError& error) {
        return ExpressionError{error.message(), positionIn(error.message())};
    }
    try {
        // PCRE2 may still refuse what the dialect let through (a look-behind that is not of
        // fixed length, a program too large); its " (pos 1)" points at nothing in particular.
        RegexEngine engine;
        engine.setExpression(expression);
        engine.setCaseInsensitive(!caseSensitive);
        engine.setUnicode(unicode);
        engine.exec(QString());
    } catch (const AppError& error) {
        return ExpressionError{error.message(), -1};
    }
    return std::nullopt;
}

ExpressionMatches findExpressionMatches(const QString& subject, const TTagArray& tags,
                                        qsizetype index, qsizetype keep,
                                        const std::atomic<bool>* cancel) {
    ExpressionMatches result;
    const TTagInfo& tag = tags[index];
    if (isBlank(tag.RegExpr))
        return result;
    result.error = checkExpression(tag.RegExpr, isCaseSensitiveSwitch(tag.RegExprCase),
                                   isUnicodeSwitch(tag.RegExprUnicode));
    if (result.error)
        return result;
    try {
        QList<CodeForm> forms;
        forms.reserve(tags.size());
        for (const TTagInfo& each : tags)
            forms.append(CodeForm(each));
        const TextSpans spans = findTagSpans(forms, subject);
        CodeMatcher matcher(tags, forms, index);
        matcher.start(subject, spans);
        while (matcher.next()) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                result.cancelled = true;
                break;
            }
            if (result.count < keep)
                result.first.append({matcher.match().from, matcher.match().size()});
            ++result.count;
        }
    } catch (const AppError& error) {
        result.error = ExpressionError{error.message(), -1};
    }
    return result;
}

QList<CodeListProblem> checkCodeList(const CodeListFile& file) {
    QList<CodeListProblem> problems;
    const TTagArray tags = file.tags();
    const QList<CodeParent> parents = codeParents(tags);
    const TagHolders holders(tags);
    QSet<QString> names; // of the codes before the current one
    names.reserve(tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const TTagInfo& tag = tags[i];
        if (!isCode(tag))
            continue;
        const auto add = [&](CodeField field, ProblemSeverity severity, const QString& message) {
            problems.append({i, field, severity, message});
        };
        const auto warn = [&](CodeField field, const QString& message) {
            add(field, ProblemSeverity::Warning, message);
        };

        const qsizetype namesBefore = names.size();
        names.insert(tag.Name);
        if (names.size() == namesBefore)
            warn(CodeField::Name,
                 u"\"%1\" is already the name of an earlier code."_s.arg(tag.Name));

        if (parents[i].fault == ParentFault::Missing)
            problems.append({i, CodeField::Parent, ProblemSeverity::Warning,
                             u"The parent \"%1\" is no code of the list; the code stands at the "
                             u"top."_s.arg(tag.Parent)});
        else if (parents[i].fault == ParentFault::Loop)
            problems.append({i, CodeField::Parent, ProblemSeverity::Warning,
                             u"The parents of \"%1\" lead back to it; the code stands at the "
                             u"top."_s.arg(tag.Name)});
        else if (parents[i].fault == ParentFault::TooDeep)
            problems.append({i, CodeField::Parent, ProblemSeverity::Warning,
                             u"\"%1\" stands below more than %2 parents; it stands under \"%3\" "
                             u"instead."_s.arg(tag.Name, QString::number(kMaxCodeDepth),
                                               tags[parents[i].parent].Name)});

        const QString written = file.writtenAbbr(i);
        if (written != tag.Abbr) {
            warn(CodeField::Abbr,
                 u"The abbreviation \"%1\" takes %2 bytes; only \"%3\" is used."_s.arg(
                     written, QString::number(file.codePage().fromUnicode(written).size()),
                     tag.Abbr));
        }

        const TagOf own[] = {{CodeField::BeginTag, tag.BeginTag, u"begin tag"_s},
                             {CodeField::EndTag, tag.EndTag, u"end tag"_s}};
        for (const TagOf& mine : own) {
            if (mine.text.isEmpty())
                warn(mine.field, u"The "_s + mine.words + u" is empty."_s);
        }
        if (!tag.BeginTag.isEmpty() && tag.BeginTag == tag.EndTag)
            warn(CodeField::EndTag, u"Begin and end tags are the same."_s);
        for (const TagOf& mine : own) {
            if (mine.text.isEmpty())
                continue;
            for (const TagPlace& place : holders.of(i, mine.field == CodeField::EndTag)) {
                const qsizetype j = place.entry;
                if (j == i)
                    continue;
                const TagOf other =
                    place.end ? TagOf{CodeField::EndTag, tags[j].EndTag, u"end tag"_s}
                              : TagOf{CodeField::BeginTag, tags[j].BeginTag, u"begin tag"_s};
                if (other.text == mine.text) {
                    warn(mine.field, u"The %1 \"%2\" is also the %3 of \"%4\"."_s.arg(
                                         mine.words, mine.text, other.words, tags[j].Name));
                } else {
                    warn(mine.field,
                         u"The %1 \"%2\" is part of the %3 \"%4\" of \"%5\"."_s.arg(
                             mine.words, mine.text, other.words, other.text, tags[j].Name));
                }
            }
        }

        // Tags are literal text whatever they hold; the engine, which highlighting searches
        // them with (and the statistics a code with an empty tag), refuses only a pair too
        // long for its program, so short ones are not compiled at every keystroke.
        try {
            if (tag.BeginTag.size() + tag.EndTag.size() > kTagsSurelySearched) {
                RegexEngine engine;
                engine.setExpression(literalPairExpression(tag.BeginTag, tag.EndTag));
                engine.exec(QString());
            }
        } catch (const AppError& error) {
            const bool counted = tag.BeginTag.isEmpty() || tag.EndTag.isEmpty();
            add(CodeField::BeginTag, counted ? ProblemSeverity::Error : ProblemSeverity::Warning,
                (counted ? u"The tags cannot be searched: "_s
                         : u"Highlighting cannot search the tags: "_s) +
                    error.message() + u'.');
        }

        try {
            ColorValue::fromCodeListText(tag.ColorText);
        } catch (const AppError&) {
            add(CodeField::Color, ProblemSeverity::Error,
                u"The colour \"%1\" is not six hexadecimal digits RRGGBB."_s.arg(tag.ColorText));
        }

        if (const std::optional<ExpressionError> error =
                checkExpression(tag.RegExpr, isCaseSensitiveSwitch(tag.RegExprCase),
                                isUnicodeSwitch(tag.RegExprUnicode)))
            add(CodeField::RegExpr, ProblemSeverity::Error, error->message + u'.');
    }
    return problems;
}
