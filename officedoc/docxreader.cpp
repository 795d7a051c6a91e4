#include "officedoc/docxreader.h"

#include "officedoc/bodywriter.h"
#include "officedoc/listlabels.h"
#include "officedoc/officearchive.h"
#include "officedoc/runprops.h"
#include "officedoc/stylechain.h"
#include "officedoc/xmlpart.h"
#include "text/apperror.h"
#include "text/symbolbullets.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kWordNs = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView kStrictWordNs = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView kCompatibilityNs =
    u"http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr QStringView kDrawingNs = u"http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr QStringView kStrictDrawingNs = u"http://purl.oclc.org/ooxml/drawingml/main";

constexpr int kLevels = 9;
static_assert(kLevels <= ListCounts::kLevels);

// A toggle such as <w:b/>: on without a value, off for "0", "false" and "off".
bool isOn(QStringView value) {
    return !(value == u"0" || value == u"false" || value == u"off" || value == u"none");
}

// A paragraph's numbering as its properties or its style state it.
struct NumberingRef {
    std::optional<int> numId;
    std::optional<int> level;
};

struct Style {
    QString basedOn;
    RunProps run;
    NumberingRef numbering;
};

struct Level {
    int start = 1;
    NumberStyle style = NumberStyle::Decimal;
    bool bullet = false;
    QString text;
    QString suffix = u"\t"_s;
    RunProps run;
};

struct AbstractNumbering {
    std::array<Level, kLevels> levels;
};

struct Numbering {
    int abstractId = -1;
    std::array<std::optional<int>, kLevels> startOverride;
    // A level the list defines anew over its definition's (w:lvlOverride/w:lvl).
    std::array<std::optional<Level>, kLevels> levelOverride;
};

struct Relationship {
    QString type;
    QString target; // the part's path inside the archive
};

// The folder part of `part` ("word/" of "word/document.xml").
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + u"_rels/"_s + part.mid(slash + 1) + u".rels"_s;
}

class DocxReader {
public:
    DocxReader(OfficeArchive& archive, WorkRunner& runner, const DocxReading& reading)
        : m_archive(archive), m_runner(runner), m_reading(reading) {
        // What a document without defaults shows: Word's own.
        m_defaults.fontName = u"Times New Roman"_s;
        m_defaults.pointSize = 10;
    }

    OfficeText read() {
        QString main = u"word/document.xml"_s;
        if (m_archive.contains(u"_rels/.rels"_s)) {
            for (const Relationship& package : readRelationships(u"_rels/.rels"_s, QString())) {
                if (package.type.endsWith(u"/officeDocument"))
                    main = package.target;
            }
        }
        if (!m_archive.contains(main))
            m_archive.fail(u"the Word document part \"%1\" is missing; the file is no Word "
                           u"document or a damaged one"_s.arg(main));
        if (const QString rels = relationshipsOf(main); m_archive.contains(rels)) {
            for (const Relationship& relationship : readRelationships(rels, folderOf(main)))
                m_parts.insert(relationship.type.section(u'/', -1), relationship);
        }
        if (const QString theme = partOfType(u"theme"_s, u"word/theme/theme1.xml"_s);
            !theme.isEmpty())
            readTheme(theme);
        if (const QString styles = partOfType(u"styles"_s, u"word/styles.xml"_s); !styles.isEmpty())
            readStyles(styles);
        if (const QString numbering = partOfType(u"numbering"_s, u"word/numbering.xml"_s);
            !numbering.isEmpty())
            readNumbering(numbering);
        readBody(main);
        countHeadersAndFooters();
        return m_body.take();
    }

private:
    // --- parts ----------------------------------------------------------------------------
    // The part related to the document as `type`, or where Word puts it when the document
    // names none.
    QString partOfType(const QString& type, const QString& usual) const {
        const auto found = m_parts.constFind(type);
        const QString part = found != m_parts.constEnd() ? found->target : usual;
        return m_archive.contains(part) ? part : QString();
    }

    QString resolve(const QString& target, const QString& folder) const {
        if (target.startsWith(u'/'))
            return QDir::cleanPath(target.mid(1));
        return QDir::cleanPath(folder + target);
    }

    QList<Relationship> readRelationships(const QString& name, const QString& folder) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        QList<Relationship> relationships;
        while (part.next() != QXmlStreamReader::EndDocument) {
            if (part.reader().tokenType() != QXmlStreamReader::StartElement ||
                part.reader().name() != u"Relationship")
                continue;
            if (part.attribute(u"TargetMode") == u"External")
                continue;
            const QString id = part.attribute(u"Id").toString();
            Relationship relationship{part.attribute(u"Type").toString(),
                                      resolve(part.attribute(u"Target").toString(), folder)};
            m_relationships.insert(id, relationship.target);
            relationships.append(relationship);
        }
        return relationships;
    }

    // Takes the namespace of the part's root as Word's: transitional or strict.
    void readRoot(XmlPart& part) {
        if (!part.nextChild())
            part.fail(u"the part holds no XML element"_s);
        const QStringView ns = part.reader().namespaceUri();
        m_w = ns == kStrictWordNs ? kStrictWordNs : kWordNs;
        // The view seen last belonged to the part before, whose memory may be reused.
        m_seenWord = {};
    }

    // The reader hands out each namespace from one place: the same view is compared first,
    // which spares comparing the long name at every element.
    bool isWord(XmlPart& part) {
        const QStringView ns = part.reader().namespaceUri();
        if (ns.data() == m_seenWord.data() && ns.size() == m_seenWord.size())
            return true;
        if (ns != m_w)
            return false;
        m_seenWord = ns;
        return true;
    }

    bool is(XmlPart& part, QStringView name) {
        return part.reader().name() == name && isWord(part);
    }

    QStringView val(XmlPart& part) { return part.attribute(m_w, u"val"); }

    // --- theme, styles, numbering -----------------------------------------------------
    void readTheme(const QString& name) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        QString* font = nullptr;
        while (part.next() != QXmlStreamReader::EndDocument) {
            QXmlStreamReader& reader = part.reader();
            if (reader.tokenType() != QXmlStreamReader::StartElement)
                continue;
            const QStringView ns = reader.namespaceUri();
            if (ns != kDrawingNs && ns != kStrictDrawingNs)
                continue;
            if (reader.name() == u"majorFont")
                font = &m_majorFont;
            else if (reader.name() == u"minorFont")
                font = &m_minorFont;
            else if (reader.name() == u"latin" && font && font->isEmpty())
                *font = part.attribute(u"typeface").toString();
        }
    }

    // The run properties of the w:rPr the part stands on; `style` receives its w:rStyle.
    RunProps readRunProps(XmlPart& part, QString* style = nullptr, bool* deleted = nullptr) {
        RunProps props;
        while (part.nextChild()) {
            const QStringView name = part.reader().name();
            if (!isWord(part)) {
                part.skip();
                continue;
            }
            if (name == u"b") {
                props.setStyle(StyleBold, isOn(val(part)));
            } else if (name == u"i") {
                props.setStyle(StyleItalic, isOn(val(part)));
            } else if (name == u"u") {
                props.setStyle(StyleUnderline, isOn(val(part)));
            } else if (name == u"strike" || name == u"dstrike") {
                props.setStyle(StyleStrikeOut, isOn(val(part)));
            } else if (name == u"sz") {
                bool ok = false;
                const int halfPoints = val(part).toInt(&ok);
                if (ok && halfPoints > 0)
                    props.size = std::min(halfPoints, 3276) / 2.0;
            } else if (name == u"color") {
                const QStringView value = val(part);
                if (value == u"auto")
                    props.color = m_defaults.color;
                else if (const auto rgb = ColorValue::fromRrggbb(value); rgb && value.size() == 6)
                    props.color = *rgb;
            } else if (name == u"rFonts") {
                if (const QString font = fontOf(part); !font.isEmpty())
                    props.font = font;
            } else if (name == u"vanish") {
                props.hidden = isOn(val(part));
            } else if (name == u"rStyle" && style) {
                *style = val(part).toString();
            } else if (name == u"del" && deleted) {
                *deleted = true;
            }
            part.skip();
        }
        return props;
    }

    // The font w:rFonts names for Latin text; a theme's font is named by the theme.
    QString fontOf(XmlPart& part) const {
        for (const auto& [theme, plain] :
             {std::pair{u"asciiTheme", u"ascii"}, std::pair{u"hAnsiTheme", u"hAnsi"}}) {
            if (const QStringView named = part.attribute(m_w, theme); !named.isEmpty()) {
                const QString& font = named.startsWith(u"major") ? m_majorFont : m_minorFont;
                if (!font.isEmpty())
                    return font;
            }
            if (const QStringView font = part.attribute(m_w, plain); !font.isEmpty())
                return font.toString();
        }
        return {};
    }

    NumberingRef readNumberingRef(XmlPart& part) {
        NumberingRef ref;
        while (part.nextChild()) {
            bool ok = false;
            const int value = val(part).toInt(&ok);
            if (ok && is(part, u"numId"))
                ref.numId = value;
            else if (ok && is(part, u"ilvl"))
                ref.level = std::clamp(value, 0, kLevels - 1);
            part.skip();
        }
        return ref;
    }

    void readStyles(const QString& name) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        readRoot(part);
        while (part.nextChild()) {
            if (is(part, u"docDefaults")) {
                while (part.nextChild()) {
                    if (is(part, u"rPrDefault")) {
                        while (part.nextChild()) {
                            if (is(part, u"rPr"))
                                m_docDefaults = readRunProps(part);
                            else
                                part.skip();
                        }
                    } else {
                        part.skip();
                    }
                }
            } else if (is(part, u"style")) {
                const QString id = part.attribute(m_w, u"styleId").toString();
                const bool paragraph = part.attribute(m_w, u"type") == u"paragraph";
                if (paragraph && isOn(part.attribute(m_w, u"default")) &&
                    !part.attribute(m_w, u"default").isEmpty())
                    m_defaultParagraphStyle = id;
                Style style;
                while (part.nextChild()) {
                    if (is(part, u"basedOn")) {
                        style.basedOn = val(part).toString();
                        part.skip();
                    } else if (is(part, u"rPr")) {
                        style.run = readRunProps(part);
                    } else if (is(part, u"pPr")) {
                        while (part.nextChild()) {
                            if (is(part, u"numPr"))
                                style.numbering = readNumberingRef(part);
                            else
                                part.skip();
                        }
                    } else {
                        part.skip();
                    }
                }
                m_styles.insert(id, style);
            } else {
                part.skip();
            }
        }
    }

    QString basedOn(const QString& id) const { return m_styles.value(id).basedOn; }

    // The run properties of style `id` with those of the styles it is based on.
    RunProps styleRun(const QString& id) {
        return resolveStyleChain<RunProps>(
            id, [&](const QString& style) { return basedOn(style); },
            [&](const QString& style, const auto& base) {
                const Style own = m_styles.value(style);
                const std::optional<RunProps> under = base();
                return under ? own.run.over(*under, 0) : own.run;
            },
            &m_resolvedRuns);
    }

    NumberingRef styleNumbering(const QString& id) const {
        return resolveStyleChain<NumberingRef>(
            id, [&](const QString& style) { return basedOn(style); },
            [&](const QString& style, const auto& base) {
                NumberingRef ref = m_styles.value(style).numbering;
                if (!ref.numId || !ref.level) {
                    if (const std::optional<NumberingRef> under = base()) {
                        if (!ref.numId)
                            ref.numId = under->numId;
                        if (!ref.level)
                            ref.level = under->level;
                    }
                }
                return ref;
            });
    }

    void readNumbering(const QString& name) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        readRoot(part);
        while (part.nextChild()) {
            if (is(part, u"abstractNum")) {
                const int id = part.attribute(m_w, u"abstractNumId").toInt();
                AbstractNumbering& abstract = m_abstracts[id];
                while (part.nextChild()) {
                    if (is(part, u"lvl")) {
                        const int level = part.attribute(m_w, u"ilvl").toInt();
                        Level read = readLevel(part);
                        if (level >= 0 && level < kLevels)
                            abstract.levels[size_t(level)] = read;
                    } else {
                        part.skip();
                    }
                }
            } else if (is(part, u"num")) {
                const int id = part.attribute(m_w, u"numId").toInt();
                Numbering& numbering = m_numberings[id];
                while (part.nextChild()) {
                    if (is(part, u"abstractNumId")) {
                        numbering.abstractId = val(part).toInt();
                        part.skip();
                    } else if (is(part, u"lvlOverride")) {
                        const int level = part.attribute(m_w, u"ilvl").toInt();
                        const bool known = level >= 0 && level < kLevels;
                        while (part.nextChild()) {
                            if (is(part, u"lvl")) {
                                Level own = readLevel(part);
                                if (known)
                                    numbering.levelOverride[size_t(level)] = own;
                                continue;
                            }
                            bool ok = false;
                            const int start = val(part).toInt(&ok);
                            if (is(part, u"startOverride") && ok && known)
                                numbering.startOverride[size_t(level)] = start;
                            part.skip();
                        }
                    } else {
                        part.skip();
                    }
                }
            } else {
                part.skip();
            }
        }
    }

    Level readLevel(XmlPart& part) {
        Level level;
        while (part.nextChild()) {
            if (is(part, u"start")) {
                level.start = val(part).toInt();
            } else if (is(part, u"numFmt")) {
                level.bullet = val(part) == u"bullet";
                level.style = wordNumberStyle(val(part));
            } else if (is(part, u"lvlText")) {
                level.text = val(part).toString();
            } else if (is(part, u"suff")) {
                level.suffix = labelFollower(val(part));
            } else if (is(part, u"rPr")) {
                level.run = readRunProps(part);
                continue;
            }
            part.skip();
        }
        return level;
    }

    // The label of the next paragraph of list `numId` at `level`, counting it.
    QString label(int numId, int level) {
        const auto numbering = m_numberings.constFind(numId);
        if (numbering == m_numberings.constEnd() || !m_abstracts.contains(numbering->abstractId))
            return {};
        const AbstractNumbering& abstract = m_abstracts[numbering->abstractId];
        const auto levelOf = [&](int l) -> const Level& {
            const auto& own = numbering->levelOverride[size_t(l)];
            return own ? *own : abstract.levels[size_t(l)];
        };
        // Lists that share their definition count on together; a list that restarts the count
        // says so the first time it is used.
        auto& counts = m_counts[numbering->abstractId];
        if (!m_numberingsUsed.contains(numId)) {
            m_numberingsUsed.insert(numId);
            for (int l = 0; l < kLevels; ++l) {
                if (const auto start = numbering->startOverride[size_t(l)])
                    counts.at(l) = *start - 1;
            }
        }
        const Level& own = levelOf(level);
        counts.count(level, own.start);
        const SymbolFont font = labelSymbolFont(own.run);
        const QStringView format = own.text;
        QString text;
        qsizetype literal = 0; // where the characters since the last number start
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] >= u'1' &&
                format[i + 1] <= u'9') {
                text += unicodeBullets(format.sliced(literal, i - literal), font);
                const int of = format[i + 1].unicode() - u'1';
                const Level& shown = levelOf(of);
                if (!shown.bullet)
                    text += listNumber(counts.at(of).value_or(shown.start), shown.style);
                literal = ++i + 1;
            }
        }
        text += unicodeBullets(format.sliced(literal), font);
        return text.isEmpty() ? text : text + own.suffix;
    }

    // --- the body -------------------------------------------------------------------------
    void readBody(const QString& name) {
        QByteArray bytes = m_archive.read(name);
        if (std::vector<Piece> pieces = cutBody(bytes, name); !pieces.empty()) {
            if (readPieces(pieces, bytes, name))
                return;
            // Read again at once, so that a fault is named where it is in the part.
            clearBodyState();
        }
        if (m_reading.pieces)
            *m_reading.pieces = 1;
        XmlPart part(bytes, m_archive.place(), name);
        readRoot(part);
        if (!isWordDocument(part))
            m_archive.fail(u"the part \"%1\" that the file names as its document is no Word "
                           u"document body (its root is \"%2\"); the file is no Word document "
                           u"or a damaged one"_s.arg(name, part.reader().qualifiedName()));
        while (part.nextChild()) {
            if (is(part, u"body"))
                readBlocks(part);
            else
                part.skip();
        }
    }

    // Whether the root the part stands on is a Word document's.
    bool isWordDocument(XmlPart& part) {
        const QStringView ns = part.reader().namespaceUri();
        return part.reader().name() == u"document" && (ns == kWordNs || ns == kStrictWordNs);
    }

    // --- the body in pieces ---------------------------------------------------------------
    // A piece of the body and how reading it went.
    struct Piece {
        qsizetype from; // the piece's bytes in the part
        qsizetype to;
        std::unique_ptr<DocxReader> reader;
        bool again = false; // to be read again after the pieces before it
    };

    // What reading a piece throws when it needs the pieces before it.
    using NeedsEarlierPieces = OfficeBodyWriter::NeedsEarlierText;
    // What reading a piece throws when the body was cut elsewhere than between its blocks.
    struct NotCuttable {};

    // The pieces a large body is read in, each of them the document's root and body start
    // tags (a copy of the first's, with their namespaces), the body's blocks between two cuts
    // and the end tags; none when the body is read at once. The cuts are found by their bytes
    // alone, before a paragraph's start tag, or before a row's inside a table; reading the
    // pieces shows whether that is what each cut stands before (see readPieces).
    std::vector<Piece> cutBody(const QByteArray& bytes, const QString& name) {
        const qsizetype count = std::min<qsizetype>(
            m_runner.threads(), bytes.size() / std::max<qsizetype>(m_reading.pieceBytes, 1));
        if (count < 2)
            return {};
        // The wrapper is built for UTF-8; a UTF-16 part is read at once.
        if (bytes.size() < 2 || bytes[0] == 0 || bytes[1] == 0 || bytes.startsWith("\xFE\xFF") ||
            bytes.startsWith("\xFF\xFE"))
            return {};
        const std::optional<QByteArray> head = bodyStart(bytes, name);
        if (!head)
            return {};
        const qsizetype colon = m_bodyName.indexOf(':');
        const QByteArray paragraph = "<" + m_bodyName.left(colon + 1) + "p";
        // What stands after the body is never read, as when the part is read at once: no cut
        // goes past the body's end.
        const QByteArray bodyEndTag = "</" + m_bodyName + ">";
        const QByteArray prefix = m_bodyName.left(colon + 1);
        const QByteArray table = "<" + prefix + "tbl";
        const QByteArray tableEnd = "</" + prefix + "tbl>";
        const QByteArray row = "<" + prefix + "tr";
        // The next start tag named `tag` from `at`, or -1.
        const auto nextTag = [&](const QByteArray& tag, qsizetype at) -> qsizetype {
            for (;; at += tag.size()) {
                at = bytes.indexOf(tag, at);
                if (at < 0)
                    return -1;
                const qsizetype after = at + tag.size();
                if (after < bytes.size() && QByteArrayView(" \t\r\n>/").contains(bytes[after]))
                    return at;
            }
        };
        // What the bytes [from, to) hold of tables' start and end tags and of the body's end
        // (by their bytes, as far as bytes tell), tags that start in them counted whole.
        struct Scan {
            int depth = 0;          // tables started less those ended
            qsizetype bodyEnd = -1; // the first end tag of the body
        };
        const auto scan = [&](qsizetype from, qsizetype to) {
            const qsizetype reach = std::min(bytes.size(), to + bodyEndTag.size());
            const QByteArrayView window = QByteArrayView(bytes).sliced(from, reach - from);
            const qsizetype inside = to - from;
            Scan found;
            for (qsizetype at = window.indexOf(table); at >= 0 && at < inside;
                 at = window.indexOf(table, at + table.size())) {
                const qsizetype after = from + at + table.size();
                if (after < bytes.size() && QByteArrayView(" \t\r\n>").contains(bytes[after]))
                    ++found.depth;
            }
            for (qsizetype at = window.indexOf(tableEnd); at >= 0 && at < inside;
                 at = window.indexOf(tableEnd, at + tableEnd.size()))
                --found.depth;
            if (const qsizetype at = window.indexOf(bodyEndTag); at >= 0 && at < inside)
                found.bodyEnd = from + at;
            return found;
        };
        // The body scanned in as many slices as there are pieces, side by side.
        const auto sliceStart = [&](qsizetype i) { return bytes.size() / count * i; };
        std::vector<Scan> slices(static_cast<size_t>(count));
        m_runner.parallelFor(count, [&](qsizetype i) {
            slices[size_t(i)] =
                scan(sliceStart(i), i + 1 < count ? sliceStart(i + 1) : bytes.size());
        });
        std::vector<int> depthAt(static_cast<size_t>(count), 0); // at the start of each slice
        qsizetype bodyEnd = -1;
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                depthAt[size_t(i)] =
                    std::max(0, depthAt[size_t(i - 1)] + slices[size_t(i - 1)].depth);
            if (bodyEnd < 0)
                bodyEnd = slices[size_t(i)].bodyEnd;
        }
        QList<qsizetype> cuts{0};
        m_rowCuts.clear();
        for (qsizetype i = 1; i < count; ++i) {
            qsizetype at = std::max(cuts.last() + 1, sliceStart(i));
            qsizetype slice =
                std::min(at / std::max<qsizetype>(bytes.size() / count, 1), count - 1);
            while (slice > 0 && sliceStart(slice) > at)
                --slice;
            const int depth = depthAt[size_t(slice)] + scan(sliceStart(slice), at).depth;
            // Inside a table the cut goes between its rows, so that a body of a few large
            // tables is read on all cores too.
            const bool inTable = depth > 0;
            at = nextTag(inTable ? row : paragraph, at);
            if (at < 0 || (bodyEnd >= 0 && at > bodyEnd))
                break;
            if (inTable)
                m_rowCuts.insert(at);
            cuts.append(at);
        }
        if (cuts.size() < 2)
            return {};
        cuts.append(bytes.size());
        m_pieceHead = *head;
        m_pieceTail = "</" + m_bodyName + "></" + m_rootName + ">";
        // A cut between a table's rows: the piece after it goes on in a table, the one before
        // it ends the table.
        m_rowPieceHead = m_pieceHead + "<" + prefix + "tbl>";
        m_rowPieceTail = tableEnd + m_pieceTail;
        std::vector<Piece> pieces;
        for (qsizetype i = 0; i + 1 < cuts.size(); ++i)
            pieces.push_back({cuts[i], cuts[i + 1], {}, {}});
        return pieces;
    }

    // The bytes [from, to) of the part `bytes` as a piece: inside the root's and the body's
    // start tags unless they start the part, and their end tags unless they end it.
    QList<QByteArrayView> pieceBytes(const QByteArray& bytes, qsizetype from, qsizetype to) const {
        QList<QByteArrayView> views;
        if (from > 0)
            views.append(m_rowCuts.contains(from) ? m_rowPieceHead : m_pieceHead);
        views.append(QByteArrayView(bytes).sliced(from, to - from));
        if (to < bytes.size())
            views.append(m_rowCuts.contains(to) ? m_rowPieceTail : m_pieceTail);
        return views;
    }

    // The start tags of the root and the body in front of a piece: their names and the
    // namespaces they declare. None when the part does not start as a UTF-8 Word document
    // whose body starts near its beginning.
    std::optional<QByteArray> bodyStart(const QByteArray& bytes, const QString& name) {
        constexpr qsizetype kHeadBytes = 64 * 1024;
        try {
            XmlPart part(bytes.left(kHeadBytes), m_archive.place(), name);
            if (!part.nextChild())
                return {};
            if (const QStringView encoding = part.reader().documentEncoding();
                !encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0 &&
                encoding.compare(u"UTF8", Qt::CaseInsensitive) != 0)
                return {};
            if (!isWordDocument(part))
                return {};
            QByteArray head = startTag(part);
            m_rootName = part.reader().qualifiedName().toUtf8();
            while (part.nextChild()) {
                if (part.reader().name() == u"body") {
                    m_bodyName = part.reader().qualifiedName().toUtf8();
                    return head + startTag(part);
                }
                part.skip();
            }
        } catch (const AppError&) {
            // The body starts past the head, or the part is faulty: it is read at once.
        }
        return {};
    }

    // The start tag of the element the part stands on, with only its namespace declarations.
    static QByteArray startTag(XmlPart& part) {
        QByteArray tag = "<" + part.reader().qualifiedName().toUtf8();
        for (const QXmlStreamNamespaceDeclaration& declaration :
             part.reader().namespaceDeclarations()) {
            if (declaration.prefix().isEmpty())
                tag += " xmlns=\"";
            else
                tag += " xmlns:" + declaration.prefix().toUtf8() + "=\"";
            // Whitespace as references, so that the value is read back as it was.
            tag += declaration.namespaceUri()
                       .toString()
                       .toHtmlEscaped()
                       .replace(u'\t', u"&#9;"_s)
                       .replace(u'\n', u"&#10;"_s)
                       .replace(u'\r', u"&#13;"_s)
                       .toUtf8();
            tag += '"';
        }
        return tag + ">";
    }

    // Reads the pieces at once, each into a reader of its own, and puts their texts together
    // in order. A piece that fails is read again with what the pieces before it left, joined
    // with the pieces after it until it is read: a cut that is not between the body's blocks
    // leaves the piece before it unfinished. False when the last piece fails so (the part
    // holds a fault) or a piece holds a second body; the reader is then left as it was.
    bool readPieces(std::vector<Piece>& pieces, const QByteArray& bytes, const QString& name) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& piece = pieces[i];
            piece.reader = std::make_unique<DocxReader>(*this);
            piece.reader->m_labelsLater = true;
            if (i > 0)
                piece.reader->m_body.startInside();
        }
        m_runner.parallelFor(qsizetype(pieces.size()), [&](qsizetype i) {
            Piece& piece = pieces[size_t(i)];
            try {
                piece.reader->readPiece(pieceBytes(bytes, piece.from, piece.to), name);
            } catch (const NeedsEarlierPieces&) {
                piece.again = true;
            } catch (const AppError&) {
                piece.again = true;
            } catch (const NotCuttable&) {
                piece.again = true;
            }
            // Anything else (memory running out) ends the reading here.
        });
        OfficeTextBuilder text;
        int read = 0;
        for (size_t i = 0; i < pieces.size(); ++i, ++read) {
            Piece& piece = pieces[i];
            for (qsizetype to = piece.to; piece.again;) {
                piece.reader = std::make_unique<DocxReader>(*this);
                piece.reader->m_labelsLater = true;
                try {
                    piece.reader->readPiece(pieceBytes(bytes, piece.from, to), name);
                    piece.again = false;
                } catch (const AppError&) {
                    if (i + 1 == pieces.size())
                        return false;
                    to = pieces[++i].to;
                } catch (const NotCuttable&) {
                    return false;
                } catch (const NeedsEarlierPieces&) {
                    return false; // what came before is known by now
                }
            }
            DocxReader& done = *piece.reader;
            if (done.m_body.takesEarlierBreak() && m_body.pendingBreak())
                text.appendChar(u'\n', m_body.paragraphAttributes());
            // The lists count on here, in the order of the paragraphs.
            QList<qsizetype> labelsAt;
            for (const Label& slot : std::as_const(done.m_labels))
                labelsAt.append(slot.at);
            text.append(done.m_body.take(), labelsAt, [&](qsizetype i) {
                const Label& at = done.m_labels[i];
                if (const QString shown = label(at.numId, at.level); !shown.isEmpty())
                    text.append(shown, at.attributes);
            });
            m_headers.unite(done.m_headers);
            m_footers.unite(done.m_footers);
            m_body.carryOn(done.m_body);
            if (done.m_body.attributesKnown())
                m_paragraphRun = done.m_paragraphRun;
            piece.reader.reset();
        }
        m_body.setText(std::move(text));
        if (m_reading.pieces)
            *m_reading.pieces = read;
        return true;
    }

    void readPiece(const QList<QByteArrayView>& bytes, const QString& name) {
        ViewsDevice device(bytes);
        XmlPart part(&device, m_archive.place(), name);
        readRoot(part);
        int bodies = 0;
        while (part.nextChild()) {
            // A second body, in any namespace, is read at once.
            if (part.reader().name() == u"body" && ++bodies > 1)
                throw NotCuttable{};
            if (is(part, u"body"))
                readBlocks(part);
            else
                part.skip();
        }
        // A cut after the root's end put a piece's paragraphs where reading at once stops:
        // the root's end must be the one its piece closes with.
        try {
            for (;;) {
                const QXmlStreamReader::TokenType token = part.next();
                if (token == QXmlStreamReader::EndDocument)
                    return;
                if (token == QXmlStreamReader::StartElement ||
                    (token == QXmlStreamReader::Characters && !part.reader().isWhitespace()))
                    throw NotCuttable{};
            }
        } catch (const AppError&) {
            throw NotCuttable{};
        }
    }

    // The state the body's blocks hand on, as it is before the first.
    void clearBodyState() {
        m_body = {};
        m_headers.clear();
        m_footers.clear();
        m_counts.clear();
        m_numberingsUsed.clear();
        m_paragraphRun = {};
    }

    // The children of the element the part stands on: paragraphs, tables and what holds them.
    void readBlocks(XmlPart& part) {
        while (part.nextChild())
            readBlock(part);
    }

    void readBlock(XmlPart& part) {
        const QStringView name = part.reader().name();
        if (part.reader().namespaceUri() == kCompatibilityNs) {
            skipDrawing(part);
        } else if (!isWord(part)) {
            part.skip();
        } else if (name == u"p") {
            readParagraph(part);
        } else if (name == u"tbl") {
            readTable(part);
        } else if (name == u"sectPr") {
            readSection(part);
        } else if (name == u"sdt") {
            readContent(part, &DocxReader::readBlocks);
        } else if (name == u"customXml" || name == u"ins" || name == u"moveTo") {
            readBlocks(part);
        } else {
            part.skip(); // deletions, bookmarks, proofing marks
        }
    }

    // A content control: its content read by `read`, its properties skipped.
    void readContent(XmlPart& part, void (DocxReader::*read)(XmlPart&)) {
        while (part.nextChild()) {
            if (is(part, u"sdtContent"))
                (this->*read)(part);
            else
                part.skip();
        }
    }

    void readSection(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, u"headerReference") || is(part, u"footerReference")) {
                const bool header = part.reader().name() == u"headerReference";
                for (const QXmlStreamAttribute& attribute : part.reader().attributes()) {
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        (header ? m_headers : m_footers).insert(attribute.value().toString());
                }
            }
            part.skip();
        }
    }

    void readParagraph(XmlPart& part) {
        m_body.startParagraph();
        QString style = m_defaultParagraphStyle;
        NumberingRef numbering;
        bool markDeleted = false;
        bool dropCap = false;
        bool labelled = false;
        const auto beginText = [&] {
            if (labelled)
                return;
            labelled = true;
            m_paragraphRun = styleRun(style).over(m_docDefaults, 0);
            m_body.setParagraphAttributes(m_paragraphRun.attributes(m_defaults));
            const NumberingRef fromStyle = styleNumbering(style);
            const int numId = numbering.numId.value_or(fromStyle.numId.value_or(0));
            const int level = numbering.level.value_or(fromStyle.level.value_or(0));
            if (numId <= 0)
                return;
            // The label in the paragraph's attributes and its level's, but never in a symbol
            // font: its bullet is a Unicode character by now.
            const RunProps own = withoutSymbolFont(levelRun(numId, level));
            const CharAttributes attributes = own.over(m_paragraphRun, 0).attributes(m_defaults);
            if (m_labelsLater) {
                m_labels.append({m_body.size(), numId, level, attributes});
                return;
            }
            if (const QString text = label(numId, level); !text.isEmpty())
                m_body.append(text, attributes);
        };
        while (part.nextChild()) {
            if (is(part, u"pPr")) {
                while (part.nextChild()) {
                    if (is(part, u"pStyle")) {
                        style = val(part).toString();
                        part.skip();
                    } else if (is(part, u"numPr")) {
                        numbering = readNumberingRef(part);
                    } else if (is(part, u"rPr")) {
                        readRunProps(part, nullptr, &markDeleted);
                    } else if (is(part, u"sectPr")) {
                        readSection(part);
                    } else {
                        if (is(part, u"framePr")) {
                            const QStringView drop = part.attribute(m_w, u"dropCap");
                            dropCap = drop == u"drop" || drop == u"margin";
                        }
                        part.skip();
                    }
                }
                continue;
            }
            beginText();
            readInline(part);
        }
        beginText();
        // Accepting the deletion of a paragraph's mark joins it with the next; a drop cap is
        // a paragraph of its own in the file, the first letters of the one after it.
        if (!markDeleted && !dropCap)
            m_body.endParagraph();
    }

    RunProps levelRun(int numId, int level) const {
        const auto numbering = m_numberings.constFind(numId);
        if (numbering == m_numberings.constEnd())
            return {};
        if (const auto& own = numbering->levelOverride[size_t(level)])
            return own->run;
        const auto abstract = m_abstracts.constFind(numbering->abstractId);
        return abstract == m_abstracts.constEnd() ? RunProps()
                                                  : abstract->levels[size_t(level)].run;
    }

    // Reads the children of the element the part stands on as a paragraph's content.
    void readInlines(XmlPart& part) {
        while (part.nextChild())
            readInline(part);
    }

    void readInline(XmlPart& part) {
        const QStringView name = part.reader().name();
        if (part.reader().namespaceUri() == kCompatibilityNs) {
            skipDrawing(part);
        } else if (!isWord(part)) {
            part.skip(); // equations and the like
        } else if (name == u"r") {
            readRun(part);
        } else if (name == u"hyperlink" || name == u"ins" || name == u"moveTo" ||
                   name == u"fldSimple" || name == u"smartTag" || name == u"customXml" ||
                   name == u"dir" || name == u"bdo") {
            readInlines(part);
        } else if (name == u"sdt") {
            readContent(part, &DocxReader::readInlines);
        } else {
            part.skip(); // deletions, bookmarks, comment ranges, proofing marks
        }
    }

    void readRun(XmlPart& part) {
        RunProps direct;
        QString characterStyle;
        CharAttributes attributes = m_body.paragraphAttributes();
        bool hidden = m_paragraphRun.hidden.value_or(false);
        while (part.nextChild()) {
            const QStringView name = part.reader().name();
            if (part.reader().namespaceUri() == kCompatibilityNs) {
                skipDrawing(part);
                continue;
            }
            if (!isWord(part)) {
                part.skip();
                continue;
            }
            if (name == u"rPr") {
                direct = readRunProps(part, &characterStyle);
                const RunProps run =
                    characterStyle.isEmpty()
                        ? direct.over(m_paragraphRun, 0)
                        : direct.over(styleRun(characterStyle).over(m_paragraphRun, 0), 0);
                attributes = run.attributes(m_defaults);
                hidden = run.hidden.value_or(false);
                continue;
            }
            if (name == u"t") {
                while (part.next() != QXmlStreamReader::EndElement) {
                    if (part.reader().tokenType() == QXmlStreamReader::Characters && !hidden)
                        m_body.append(part.reader().text(), attributes);
                    else if (part.reader().tokenType() == QXmlStreamReader::StartElement)
                        part.skip();
                }
                continue;
            }
            if (hidden) {
                part.skip();
                continue;
            }
            if (name == u"tab" || name == u"ptab") {
                m_body.appendChar(u'\t', attributes);
            } else if (name == u"br" || name == u"cr") {
                // Line, page and column breaks all end the editor's paragraph; in a table's
                // cell the row stays one line.
                m_body.lineBreak(attributes);
            } else if (name == u"noBreakHyphen") {
                m_body.appendChar(u'\u2011', attributes);
            } else if (name == u"softHyphen") {
                m_body.appendChar(u'\u00AD', attributes);
            } else if (name == u"sym") {
                bool ok = false;
                const uint code = part.attribute(m_w, u"char").toUInt(&ok, 16);
                const SymbolFont font = symbolFontNamed(part.attribute(m_w, u"font"));
                if (ok && code > 0 && code <= 0xFFFF)
                    m_body.appendChar(symbolBullet(char16_t(code), font, false), attributes);
            } else if (name == u"footnoteReference") {
                m_body.leave(LeftOut::Footnote);
            } else if (name == u"endnoteReference") {
                m_body.leave(LeftOut::Endnote);
            } else if (name == u"commentReference") {
                m_body.leave(LeftOut::Comment);
            } else if (name == u"drawing" || name == u"pict" || name == u"object") {
                skipDrawing(part);
                continue;
            } else if (name == u"ruby") {
                readRuby(part);
                continue;
            }
            // Deleted text, field instructions and the rest hold nothing shown.
            part.skip();
        }
    }

    // Ruby: the base text is read as the paragraph's; the reading over it is left out.
    void readRuby(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, u"rubyBase")) {
                readInlines(part);
            } else {
                if (is(part, u"rt"))
                    m_body.leave(LeftOut::Ruby);
                part.skip();
            }
        }
    }

    // A drawing or the alternatives of one (markup compatibility's, one drawing each):
    // nothing of it is read, but a text box in it is counted.
    void skipDrawing(XmlPart& part) {
        static const DrawingNames kNames{
            [](XmlPart& element) { return element.reader().name() == u"txbxContent"; },
            [](XmlPart& element) {
                return element.reader().name() == u"AlternateContent" &&
                       element.reader().namespaceUri() == kCompatibilityNs;
            }};
        m_body.skipDrawing(part, kNames);
    }

    void readTable(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, u"tr"))
                readRow(part);
            else if (is(part, u"sdt"))
                readContent(part, &DocxReader::readTable);
            else if (is(part, u"customXml"))
                readTable(part);
            else
                part.skip();
        }
    }

    void readRow(XmlPart& part) {
        OfficeBodyWriter::Row row = m_body.startRow();
        const auto readCell = [&](XmlPart& cellPart) {
            m_body.startCell(row);
            int span = 1;
            while (cellPart.nextChild()) {
                if (is(cellPart, u"tcPr")) {
                    while (cellPart.nextChild()) {
                        if (is(cellPart, u"gridSpan"))
                            span = std::clamp(val(cellPart).toInt(), 1, 64);
                        cellPart.skip();
                    }
                } else {
                    readBlock(cellPart);
                }
            }
            m_body.endCell(span);
        };
        const std::function<void(XmlPart&)> readCells = [&](XmlPart& rowPart) {
            while (rowPart.nextChild()) {
                if (is(rowPart, u"tc")) {
                    readCell(rowPart);
                } else if (is(rowPart, u"sdt")) {
                    while (rowPart.nextChild()) {
                        if (is(rowPart, u"sdtContent"))
                            readCells(rowPart);
                        else
                            rowPart.skip();
                    }
                } else if (is(rowPart, u"customXml")) {
                    readCells(rowPart);
                } else {
                    rowPart.skip();
                }
            }
        };
        readCells(part);
        m_body.endRow(row);
    }

    // --- headers and footers ------------------------------------------------------------
    void countHeadersAndFooters() {
        for (const auto& [ids, kind] :
             {std::pair{&m_headers, LeftOut::Header}, std::pair{&m_footers, LeftOut::Footer}}) {
            QSet<QString> parts;
            for (const QString& id : std::as_const(*ids)) {
                const QString target = m_relationships.value(id);
                if (!target.isEmpty() && m_archive.contains(target))
                    parts.insert(target);
            }
            for (const QString& name : std::as_const(parts)) {
                if (holdsText(name))
                    m_body.leave(kind);
            }
        }
    }

    // Whether the part has text to show: Word writes empty headers too.
    bool holdsText(const QString& name) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        bool inText = false;
        while (part.next() != QXmlStreamReader::EndDocument) {
            QXmlStreamReader& reader = part.reader();
            if (reader.isStartElement() || reader.isEndElement())
                inText = reader.isStartElement() && reader.name() == u"t";
            else if (inText && reader.isCharacters() && !reader.isWhitespace())
                return true;
        }
        return false;
    }

    OfficeArchive& m_archive;
    WorkRunner& m_runner;
    DocxReading m_reading;
    QStringView m_w = kWordNs;
    QStringView m_seenWord;
    QHash<QString, Relationship> m_parts;    // the document's related parts by type
    QHash<QString, QString> m_relationships; // targets by relationship id
    QString m_majorFont;
    QString m_minorFont;
    CharAttributes m_defaults;
    RunProps m_docDefaults;
    QString m_defaultParagraphStyle;
    QHash<QString, Style> m_styles;
    QHash<QString, RunProps> m_resolvedRuns;
    QHash<int, AbstractNumbering> m_abstracts;
    QHash<int, Numbering> m_numberings;
    QHash<int, ListCounts> m_counts;
    QSet<int> m_numberingsUsed;
    QSet<QString> m_headers;
    QSet<QString> m_footers;

    OfficeBodyWriter m_body;
    RunProps m_paragraphRun;

    // Reading the body in pieces: the names and start tags a piece is put inside.
    QByteArray m_rootName;
    QByteArray m_bodyName;
    QByteArray m_pieceHead;
    QByteArray m_pieceTail;
    QByteArray m_rowPieceHead;
    QByteArray m_rowPieceTail;
    QSet<qsizetype> m_rowCuts; // the cuts that stand before a table's row
    // A piece after the first, read before the ones in front of it are: their break
    // before this piece's first paragraph and their last paragraph's attributes are not known
    // yet. The lists' labels of every piece are made when the pieces are put together.
    struct Label {
        qsizetype at; // in m_body's text
        int numId;
        int level;
        CharAttributes attributes;
    };
    bool m_labelsLater = false;
    QList<Label> m_labels;
};

} // namespace

OfficeText readDocx(OfficeArchive& archive, WorkRunner& runner, const DocxReading& reading) {
    return DocxReader(archive, runner, reading).read();
}
