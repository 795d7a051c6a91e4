/*
 * Reads an OpenDocument text by walking each XML part forward once and pushing paragraphs, labels
 * and table rows into an OfficeBodyWriter. The styles part goes before the content part, so the
 * fonts, styles and list styles the body names are in the reader's tables by then; style chains
 * are resolved when a paragraph or span asks for them. Blocks recurse through readBlock, text
 * through readInlines. The methods share one XmlPart cursor: a method called on a start element
 * returns with that element consumed, which the loops around it rely on.
 */
#include "officedoc/odtreader.h"

#include "officedoc/bodywriter.h"
#include "officedoc/listlabels.h"
#include "officedoc/officearchive.h"
#include "officedoc/runprops.h"
#include "officedoc/stylechain.h"
#include "officedoc/xmlpart.h"
#include "text/apperror.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Elements are matched by namespace URI and local name, since the prefix (text:, fo:) is the
// document's own choice.
constexpr QStringView kOfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kStyleNs = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QStringView kTextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kTableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView kFoNs = u"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr QStringView kSvgNs = u"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr QStringView kDrawNs = u"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr QStringView kManifestNs = u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
constexpr QStringView kXmlNs = u"http://www.w3.org/XML/1998/namespace";

constexpr int kLevels = ListCounts::kLevels;

// A length such as "12pt", "0.5in" or "4.2mm" in points; none for anything else.
std::optional<double> points(QStringView length) {
    // Every unit here has two letters, which is why chopped(2) below leaves the number: "0.5in"
    // gives 0.5 * 72 = 36 points.
    static const struct {
        const char16_t* unit;
        double points;
    } kUnits[] = {{u"pt", 1},         {u"in", 72}, {u"cm", 72 / 2.54},
                  {u"mm", 72 / 25.4}, {u"pc", 12}, {u"px", 0.75}};
    for (const auto& unit : kUnits) {
        if (!length.endsWith(QStringView(unit.unit)))
            continue;
        bool ok = false;
        const double value = length.chopped(2).toDouble(&ok);
        // Zero, negative or unreadable numbers end up as none, so the size stays unset; a huge
        // length is held to 1638 points.
        if (ok && value > 0)
            return std::min(value * unit.points, 1638.0);
    }
    return std::nullopt;
}

// Holds character styles as well as paragraph ones; listStyle is consulted for paragraph styles.
// An empty parent or listStyle means the attribute was missing or empty.
struct ParagraphStyle {
    QString parent;
    QString listStyle;
    RunProps run;
};

// The defaults stand for a level that the list style never describes: a decimal number from 1,
// followed by a tab.
struct ListLevel {
    bool bullet = false;
    bool image = false;
    QString bulletChar;
    QString prefix;
    QString suffix;
    NumberStyle style = NumberStyle::Decimal;
    int displayLevels = 1;
    int start = 1;
    QString followedBy = u"\t"_s;
    RunProps run;
};

struct ListStyle {
    std::array<ListLevel, kLevels> levels;
};

class OdtReader {
public:
    // The fallback for whatever neither a style nor the document's default style sets; its 12
    // points are also the base size this class hands to RunProps::over.
    explicit OdtReader(OfficeArchive& archive) : m_archive(archive) {
        m_defaults.fontName = u"Times New Roman"_s;
        m_defaults.pointSize = 12;
    }

    OfficeText read() {
        // The manifest and styles.xml may be absent, content.xml may not. styles.xml goes first
        // because paragraphs are written out while content.xml is being read, and a style arriving
        // later could not change them.
        if (m_archive.contains(u"META-INF/manifest.xml"_s))
            checkManifest();
        if (!m_archive.contains(u"content.xml"_s))
            m_archive.fail(u"the OpenDocument part \"content.xml\" is missing; the file is no "
                           u"OpenDocument text or a damaged one"_s);
        if (m_archive.contains(u"styles.xml"_s))
            readPart(u"styles.xml"_s);
        readPart(u"content.xml"_s);
        // Set by readBody on office:text; a spreadsheet or presentation has a content.xml as well,
        // but another element in its body.
        if (!m_sawText)
            m_archive.fail(u"the file is an OpenDocument file but no text document"_s);
        return m_body.take();
    }

private:
    // Encrypted parts are listed with their encryption in the manifest; their bytes are no
    // XML, so this is said before trying to read them.
    void checkManifest() {
        const QString name = u"META-INF/manifest.xml"_s;
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        while (part.next() != QXmlStreamReader::EndDocument) {
            if (part.reader().isStartElement() && part.reader().name() == u"encryption-data" &&
                part.reader().namespaceUri() == kManifestNs)
                throw AppError(passwordProtectedMessage(m_archive.fileName()));
        }
    }

    static bool in(XmlPart& part, QStringView ns) { return part.reader().namespaceUri() == ns; }
    static bool is(XmlPart& part, QStringView ns, QStringView name) {
        return part.reader().name() == name && part.reader().namespaceUri() == ns;
    }

    void readPart(const QString& name) {
        XmlPart part(m_archive.read(name), m_archive.place(), name);
        if (!part.nextChild())
            part.fail(u"the part holds no XML element"_s);
        while (part.nextChild()) {
            if (!in(part, kOfficeNs)) {
                part.skip();
                continue;
            }
            const QStringView element = part.reader().name();
            // Acted on in document order: readTextProperties looks names up in m_fontFaces, so the
            // font faces need to come before the styles that name them.
            if (element == u"font-face-decls")
                readFontFaces(part);
            else if (element == u"styles" || element == u"automatic-styles")
                readStyles(part);
            else if (element == u"master-styles")
                countHeadersAndFooters(part);
            else if (element == u"body")
                readBody(part);
            else
                part.skip();
        }
    }

    // --- styles ---------------------------------------------------------------------------
    void readFontFaces(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, kStyleNs, u"font-face")) {
                // The family may be quoted, as in 'Times New Roman'; the quotes are no part of the
                // font's name.
                QString family = part.attribute(kSvgNs, u"font-family").toString();
                family.remove(u'\'').remove(u'"');
                m_fontFaces.insert(part.attribute(kStyleNs, u"name").toString(), family);
            }
            part.skip();
        }
    }

    // Collects what a text-properties element sets and leaves the rest unset, which keeps "not
    // bold" apart from "says nothing about bold". Consumes the element, so callers must not skip
    // it again.
    RunProps readTextProperties(XmlPart& part) {
        RunProps props;
        // A font-name refers to a declared font face and wins over a plain family; a name without
        // a declaration is taken as the family itself.
        if (const QStringView name = part.attribute(kStyleNs, u"font-name"); !name.isEmpty())
            props.font = m_fontFaces.value(name.toString(), name.toString());
        else if (QString family = part.attribute(kFoNs, u"font-family").toString();
                 !family.isEmpty())
            props.font = family.remove(u'\'').remove(u'"');
        if (const QStringView size = part.attribute(kFoNs, u"font-size"); !size.isEmpty()) {
            // A percentage stays relative, as a factor for the size underneath: "58%" gives 0.58.
            // It is held to 10000 percent, a factor of 100.
            if (size.endsWith(u'%')) {
                bool ok = false;
                const double percent = size.chopped(1).toDouble(&ok);
                if (ok && percent > 0)
                    props.sizeFactor = std::min(percent, 10000.0) / 100;
            } else if (const auto value = points(size)) {
                props.size = *value;
            }
        }
        // Numeric weights from 600 count as bold; "normal" is no number, so toInt() gives 0 and
        // the run is set to not bold explicitly.
        if (const QStringView weight = part.attribute(kFoNs, u"font-weight"); !weight.isEmpty())
            props.setStyle(StyleBold, weight == u"bold" || weight.toInt() >= 600);
        if (const QStringView style = part.attribute(kFoNs, u"font-style"); !style.isEmpty())
            props.setStyle(StyleItalic, style == u"italic" || style == u"oblique");
        if (const QStringView line = part.attribute(kStyleNs, u"text-underline-style");
            !line.isEmpty())
            props.setStyle(StyleUnderline, line != u"none");
        if (const QStringView line = part.attribute(kStyleNs, u"text-line-through-style");
            !line.isEmpty())
            props.setStyle(StyleStrikeOut, line != u"none");
        if (const QStringView color = part.attribute(kFoNs, u"color"); color.startsWith(u'#')) {
            if (const auto value = ColorValue::fromRrggbb(color.sliced(1)))
                props.color = *value;
        }
        if (const QStringView display = part.attribute(kTextNs, u"display"); !display.isEmpty())
            props.hidden = display == u"none";
        part.skip();
        return props;
    }

    void readStyles(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, kStyleNs, u"default-style")) {
                const bool paragraph = part.attribute(kStyleNs, u"family") == u"paragraph";
                while (part.nextChild()) {
                    // Laid over the defaults collected so far, so a later default-style changes
                    // just what it sets.
                    if (paragraph && is(part, kStyleNs, u"text-properties"))
                        m_defaultRun =
                            readTextProperties(part).over(m_defaultRun, m_defaults.pointSize);
                    else
                        part.skip();
                }
            } else if (is(part, kStyleNs, u"style")) {
                const QString family = part.attribute(kStyleNs, u"family").toString();
                ParagraphStyle style;
                style.parent = part.attribute(kStyleNs, u"parent-style-name").toString();
                style.listStyle = part.attribute(kStyleNs, u"list-style-name").toString();
                const QString name = part.attribute(kStyleNs, u"name").toString();
                while (part.nextChild()) {
                    if (is(part, kStyleNs, u"text-properties"))
                        style.run = readTextProperties(part);
                    else
                        part.skip();
                }
                (family == u"text" ? m_textStyles : m_paragraphStyles).insert(name, style);
            } else if (is(part, kTextNs, u"list-style")) {
                // The entry is created on first use; a list style of the same name read later is
                // written into it level by level.
                readListStyle(part, m_listStyles[part.attribute(kStyleNs, u"name").toString()]);
            } else if (is(part, kTextNs, u"outline-style")) {
                m_outline = ListStyle();
                readListStyle(part, *m_outline);
            } else {
                part.skip();
            }
        }
        // Resolved runs hold what the parents and m_defaultRun said at the time, and both may just
        // have changed; keeping the cache would give stale properties.
        m_resolved[0].clear();
        m_resolved[1].clear();
    }

    // A list style or the outline style (whose levels number the headings) into `list`.
    void readListStyle(XmlPart& part, ListStyle& list) {
        while (part.nextChild()) {
            if (!in(part, kTextNs)) {
                part.skip();
                continue;
            }
            // Levels are 1 to 10 in the file. A missing or unreadable one reads as 0 and becomes
            // 1, a deeper one becomes 10, which keeps the index below inside the array.
            const int index = std::clamp(part.attribute(kTextNs, u"level").toInt(), 1, kLevels);
            ListLevel& level = list.levels[size_t(index - 1)];
            level = ListLevel();
            const QStringView kind = part.reader().name();
            level.bullet = kind == u"list-level-style-bullet";
            level.image = kind == u"list-level-style-image";
            level.bulletChar = part.attribute(kTextNs, u"bullet-char").toString();
            level.prefix = part.attribute(kStyleNs, u"num-prefix").toString();
            level.suffix = part.attribute(kStyleNs, u"num-suffix").toString();
            level.style = odfNumberStyle(part.attribute(kStyleNs, u"num-format"),
                                         part.attribute(kStyleNs, u"num-letter-sync") == u"true");
            // Level 3 can show at most its own number and two outer ones, so 5 becomes 3; label()
            // counts back from this and would otherwise reach a negative index.
            if (const int shown = part.attribute(kTextNs, u"display-levels").toInt(); shown > 0)
                level.displayLevels = std::min(shown, index);
            if (const QStringView start = part.attribute(kTextNs, u"start-value"); !start.isEmpty())
                level.start = start.toInt();
            while (part.nextChild()) {
                if (is(part, kStyleNs, u"text-properties")) {
                    level.run = readTextProperties(part);
                } else if (is(part, kStyleNs, u"list-level-properties")) {
                    while (part.nextChild()) {
                        if (is(part, kStyleNs, u"list-level-label-alignment")) {
                            level.followedBy =
                                labelFollower(part.attribute(kTextNs, u"label-followed-by"));
                        }
                        part.skip();
                    }
                } else {
                    part.skip();
                }
            }
        }
    }

    // The properties of the paragraph (or, `text`, character) style `name` with those of its
    // parents, over the document's defaults for a paragraph style.
    RunProps styleRun(const QString& name, bool text) {
        const auto& styles = text ? m_textStyles : m_paragraphStyles;
        return resolveStyleChain<RunProps>(
            name, [&](const QString& style) { return styles.value(style).parent; },
            [&](const QString& style, const auto& base) {
                const ParagraphStyle own = styles.value(style);
                // A character style starts from nothing, so it carries just what its chain sets
                // and readInlines can lay it over the paragraph's run; starting from the defaults
                // would undo the paragraph's style.
                RunProps under = text ? RunProps() : m_defaultRun;
                if (const std::optional<RunProps> parent = base())
                    under = *parent;
                return own.run.over(under, m_defaults.pointSize);
            },
            &m_resolved[text ? 1 : 0]);
    }

    QString styleListStyle(const QString& name) const {
        return resolveStyleChain<QString>(
            name, [&](const QString& style) { return m_paragraphStyles.value(style).parent; },
            [&](const QString& style, const auto& base) {
                // The nearest style in the chain that names a list style wins; the result is empty
                // when none does.
                QString listStyle = m_paragraphStyles.value(style).listStyle;
                if (listStyle.isEmpty()) {
                    if (std::optional<QString> parent = base())
                        return *std::move(parent);
                }
                return listStyle;
            });
    }

    // --- headers and footers ------------------------------------------------------------
    void countHeadersAndFooters(XmlPart& part) {
        while (part.nextChild()) {
            if (!is(part, kStyleNs, u"master-page")) {
                part.skip();
                continue;
            }
            // Variants such as header-left match by their prefix and count separately; one with
            // display="false" or without text is not counted.
            while (part.nextChild()) {
                const QStringView name = part.reader().name();
                const bool header = name.startsWith(u"header");
                const bool footer = name.startsWith(u"footer");
                const bool shown = part.attribute(kStyleNs, u"display") != u"false";
                // elementText() reads to the element's end, so it has to be the last condition: an
                // earlier failure leaves the reader on the start tag for skip() below, while an
                // empty header has been consumed already and must not be skipped again.
                if (in(part, kStyleNs) && (header || footer) && !name.endsWith(u"-style") &&
                    shown && !part.elementText().trimmed().isEmpty())
                    m_body.leave(header ? LeftOut::Header : LeftOut::Footer);
                else if (part.reader().isStartElement())
                    part.skip();
            }
        }
    }

    // --- the body -------------------------------------------------------------------------
    void readBody(XmlPart& part) {
        while (part.nextChild()) {
            if (is(part, kOfficeNs, u"text")) {
                m_sawText = true;
                readBlocks(part);
            } else {
                part.skip();
            }
        }
    }

    void readBlocks(XmlPart& part) {
        while (part.nextChild())
            readBlock(part);
    }

    // Handles the block the reader is on and consumes it. A list met here starts at level 0, even
    // in a table cell inside another list's item; lists directly in an item are taken by readList
    // instead.
    void readBlock(XmlPart& part) {
        const QStringView name = part.reader().name();
        if (in(part, kTextNs)) {
            if (name == u"h")
                readHeading(part);
            else if (name == u"p")
                readParagraph(part, {});
            else if (name == u"list")
                readList(part, QString(), 0);
            else if (name == u"tracked-changes" || name.endsWith(u"-source") ||
                     name.endsWith(u"-decls"))
                part.skip(); // deleted text, an index's template, declarations
            else
                readBlocks(part); // sections, an index's body
        } else if (in(part, kTableNs) && name == u"table") {
            readTable(part);
        } else if (in(part, kDrawNs)) {
            skipDrawing(part);
        } else {
            part.skip();
        }
    }

    // The label of a list's paragraph at `level` (from 0) in the list style `styleName`, or
    // empty; counts it.
    struct Label {
        QString text;
        RunProps run;
    };

    Label label(const QString& styleName, int level, std::optional<int> startValue) {
        const auto style = m_listStyles.constFind(styleName);
        // An unknown style or no current list gives an empty label, and the item is not counted.
        if (style == m_listStyles.constEnd() || !m_list)
            return {};
        return label(*style, *m_list, level, startValue);
    }

    // The label at `level` of `style`, counted in `list`.
    static Label label(const ListStyle& style, ListCounts& list, int level,
                       std::optional<int> startValue) {
        const ListLevel& own = style.levels[size_t(level)];
        // A deeper level counted before its outer ones (a list's header holding a list): the
        // office suite takes the outer levels as counted once, so their next item counts on.
        for (int outer = 0; outer < level; ++outer) {
            // With fresh counts, an item at level 1 sets level 0 to its start, say 1, and shows
            // 1.1 if two levels are displayed; the next item at level 0 then gets 2.
            if (!list.at(outer))
                list.at(outer) = style.levels[size_t(outer)].start;
        }
        // Counted before the return for images, so that items of an image level use up numbers
        // too.
        list.count(level, own.start, startValue);
        Label label;
        label.run = own.run;
        if (own.image)
            return {};
        if (own.bullet) {
            label.text = unicodeBullets(own.bulletChar, labelSymbolFont(own.run));
            label.run = withoutSymbolFont(own.run);
        } else {
            QStringList numbers;
            // At level 2 with displayLevels 2 and counts 1, 2, 3 this runs over levels 1 and 2 and
            // joins 2.3; each number is written in its own level's style.
            for (int shown = level - own.displayLevels + 1; shown <= level; ++shown) {
                const ListLevel& at = style.levels[size_t(shown)];
                numbers.append(listNumber(list.at(shown).value_or(at.start), at.style));
            }
            // A level without a number style drops the outer numbers too, but its prefix and
            // suffix still show.
            const QString number = own.style == NumberStyle::None ? QString() : numbers.join(u'.');
            label.text = own.prefix + number + own.suffix;
        }
        // A label without text gets no follower either, so the paragraph doesn't begin with a
        // stray tab; readParagraph takes an empty text to mean that there is no label.
        if (!label.text.isEmpty())
            label.text += own.followedBy;
        return label;
    }

    // Reads one text:list. Nested lists call it again one level deeper and share m_list, so their
    // counts belong to the outermost list. An empty style is passed on as it is: readParagraph
    // then asks the paragraph's own style.
    void readList(XmlPart& part, const QString& outerStyle, int level) {
        QString style = part.attribute(kTextNs, u"style-name").toString();
        if (style.isEmpty())
            style = outerStyle;
        // Kept to be put back at the end: a list in a table cell inside an item comes through here
        // at level 0 and would otherwise leave its counts to the rest of the outer list.
        std::shared_ptr<ListCounts> outer = m_list;
        if (level == 0) {
            // A list counts from its start unless it says it goes on from another.
            const QString continues = part.attribute(kTextNs, u"continue-list").toString();
            // A list named by its id goes before the last one of the same style. The pointer is
            // shared rather than the counts copied, so whichever list counts next goes on from the
            // other.
            if (!continues.isEmpty() && m_listsById.contains(continues))
                m_list = m_listsById.value(continues);
            else if (part.attribute(kTextNs, u"continue-numbering") == u"true" &&
                     m_lastList.contains(style))
                m_list = m_lastList.value(style);
            else
                m_list = std::make_shared<ListCounts>();
            m_lastList.insert(style, m_list);
            if (const QString id = part.attribute(kXmlNs, u"id").toString(); !id.isEmpty())
                m_listsById.insert(id, m_list);
        }
        while (part.nextChild()) {
            const bool item = is(part, kTextNs, u"list-item");
            if (!item && !is(part, kTextNs, u"list-header")) {
                part.skip();
                continue;
            }
            std::optional<int> start;
            if (const QStringView value = part.attribute(kTextNs, u"start-value"); !value.isEmpty())
                start = value.toInt();
            bool labelled = !item; // a list's header has no label
            while (part.nextChild()) {
                if (is(part, kTextNs, u"list")) {
                    // Lists nested deeper than the tables reach are counted at the last level, 9.
                    readList(part, style, std::min(level + 1, kLevels - 1));
                } else if (in(part, kTextNs) &&
                           (part.reader().name() == u"p" || part.reader().name() == u"h")) {
                    ListPlace place;
                    // The label goes to the first paragraph directly in the item, and the item is
                    // counted along with it in readParagraph; further paragraphs get an empty
                    // place and so no label.
                    if (!labelled) {
                        place = {style, level, start};
                        labelled = true;
                    }
                    readParagraph(part, place);
                } else {
                    readBlock(part);
                }
            }
        }
        if (level == 0)
            m_list = outer;
    }

    // A missing style means no list label; a style that is set but empty means the paragraph's own
    // style is asked for the list style.
    struct ListPlace {
        std::optional<QString> style; // set for the first paragraph of a list's item
        int level = 0;
        std::optional<int> start;
    };

    // A heading outside a list: numbered by the document's outline style at its level, as
    // the office suite shows it, unless it is marked as a heading without a number.
    void readHeading(XmlPart& part) {
        if (!m_outline || part.attribute(kTextNs, u"is-list-header") == u"true") {
            readParagraph(part, {});
            return;
        }
        bool ok = false;
        const int level = part.attribute(kTextNs, u"outline-level").toInt(&ok);
        // A heading without a usable level is read as a plain paragraph and leaves the outline's
        // counts alone.
        if (!ok || level < 1) {
            readParagraph(part, {});
            return;
        }
        std::optional<int> start;
        if (const QStringView value = part.attribute(kTextNs, u"start-value"); !value.isEmpty())
            start = value.toInt();
        // An explicit start-value wins; otherwise a restart hands the level's own start to
        // count(), which would else go one past the last heading.
        if (part.attribute(kTextNs, u"restart-numbering") == u"true" && !start)
            start = m_outline->levels[size_t(std::min(level, kLevels) - 1)].start;
        // m_outlineCounts lives as long as the reader, so headings number on through sections and
        // table cells. Levels past 10 share the last one.
        readParagraph(part, {},
                      label(*m_outline, m_outlineCounts, std::min(level, kLevels) - 1, start));
    }

    // place and heading are alternatives: readList passes a place, from which the label is made
    // and counted here, while readHeading passes a label already counted.
    void readParagraph(XmlPart& part, const ListPlace& place, const Label& heading = {}) {
        m_body.startParagraph();
        const QString styleName = part.attribute(kTextNs, u"style-name").toString();
        const RunProps run = styleRun(styleName, false);
        m_body.setParagraphAttributes(run.attributes(m_defaults));
        bool labelled = false;
        if (!heading.text.isEmpty()) {
            // The label's properties lie over the paragraph's, so what the level does not set
            // follows the paragraph.
            m_body.append(heading.text,
                          heading.run.over(run, m_defaults.pointSize).attributes(m_defaults));
            labelled = true;
        }
        if (place.style) {
            QString listStyle = *place.style;
            if (listStyle.isEmpty())
                listStyle = styleListStyle(styleName);
            const Label shown = label(listStyle, place.level, place.start);
            if (!shown.text.isEmpty()) {
                m_body.append(shown.text,
                              shown.run.over(run, m_defaults.pointSize).attributes(m_defaults));
                labelled = true;
            }
        }
        // Acts as if a space came before, so that appendCollapsed drops white space at the
        // paragraph's start, also right after a label.
        m_lastWasSpace = true;
        readInlines(part, run, labelled);
        m_body.endParagraph();
    }

    // Reads the content of the element the reader is on, up to its end tag. Child elements are
    // consumed whole in each branch, so the first end tag this loop sees is the element's own; a
    // branch that left its child half read would end the paragraph early.
    void readInlines(XmlPart& part, const RunProps& run, bool labelled) {
        const CharAttributes attributes = run.attributes(m_defaults);
        // Hidden characters are dropped, but the loop goes on: notes, comments and drawings are
        // still counted, and a span in here is judged by its own resolved run.
        const bool hidden = run.hidden.value_or(false);
        while (part.next() != QXmlStreamReader::EndElement) {
            QXmlStreamReader& reader = part.reader();
            if (reader.tokenType() == QXmlStreamReader::Characters) {
                if (!hidden)
                    appendCollapsed(reader.text(), attributes);
                continue;
            }
            if (reader.tokenType() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = reader.name();
            if (in(part, kTextNs)) {
                if (name == u"span") {
                    const QString style = part.attribute(kTextNs, u"style-name").toString();
                    readInlines(part, styleRun(style, true).over(run, m_defaults.pointSize),
                                labelled);
                    continue;
                }
                if (name == u"s" || name == u"tab" || name == u"line-break") {
                    if (!hidden) {
                        if (name == u"s") {
                            // A missing count means 1; 0 or unreadable text is raised to 1, and
                            // 5000 is held to 1024.
                            const int count =
                                std::clamp(part.attribute(kTextNs, u"c").isEmpty()
                                               ? 1
                                               : part.attribute(kTextNs, u"c").toInt(),
                                           1, 1024);
                            for (int i = 0; i < count; ++i)
                                m_body.appendChar(u' ', attributes);
                        } else if (name == u"tab") {
                            m_body.appendChar(u'\t', attributes);
                        } else {
                            m_body.lineBreak(attributes);
                        }
                        // These are characters in their own right, so a plain space that follows
                        // one of them is kept rather than collapsed into it.
                        m_lastWasSpace = false;
                    }
                    part.skip();
                    continue;
                }
                if (name == u"note") {
                    m_body.leave(part.attribute(kTextNs, u"note-class") == u"endnote"
                                     ? LeftOut::Endnote
                                     : LeftOut::Footnote);
                    part.skip();
                    continue;
                }
                // Skipping it keeps the number from showing twice; without a label, the number
                // stored in the file is read as text further down.
                if (name == u"number" && labelled) {
                    part.skip(); // the label was made from the list's style already
                    continue;
                }
                if (name == u"tracked-changes" || name == u"change" || name == u"change-start" ||
                    name == u"change-end" || name == u"ruby-text") {
                    // The reading aid is left out and counted; the base text it belongs to is
                    // reached through the recursion below.
                    if (name == u"ruby-text")
                        m_body.leave(LeftOut::Ruby);
                    part.skip();
                    continue;
                }
                readInlines(part, run, labelled); // links, fields, bookmarks and the like
                if (name == u"number")
                    m_body.appendChar(u'\t', attributes);
                continue;
            }
            if (in(part, kOfficeNs) && name == u"annotation") {
                m_body.leave(LeftOut::Comment);
                part.skip();
                continue;
            }
            if (in(part, kDrawNs)) {
                skipDrawing(part);
                continue;
            }
            part.skip();
        }
    }

    // Characters of a paragraph: white space in a row shows as one space, and none at the
    // paragraph's start (the file's own spaces are text:s elements).
    void appendCollapsed(QStringView text, const CharAttributes& attributes) {
        QString collapsed;
        collapsed.reserve(text.size());
        // The state carries over between calls because spans split the text: "a  " followed by a
        // span with " b" gives "a " and then "b". Other white space, such as a no-break space, is
        // kept as it is.
        for (const QChar c : text) {
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
            if (space) {
                if (!m_lastWasSpace)
                    collapsed += u' ';
                m_lastWasSpace = true;
            } else {
                collapsed += c;
                m_lastWasSpace = false;
            }
        }
        m_body.append(collapsed, attributes);
    }

    // A drawing, a frame or a group of them: nothing of it is read, but a text box in it is
    // counted.
    void skipDrawing(XmlPart& part) {
        static const DrawingNames kNames{
            [](XmlPart& element) { return is(element, kDrawNs, u"text-box"); }};
        m_body.skipDrawing(part, kNames);
    }

    void readTable(XmlPart& part) {
        while (part.nextChild()) {
            if (!in(part, kTableNs)) {
                part.skip();
                continue;
            }
            const QStringView name = part.reader().name();
            // Header rows and row groups merely wrap rows, so the method calls itself for them and
            // their rows follow in document order; column descriptions are skipped.
            if (name == u"table-row")
                readRow(part);
            else if (name == u"table-header-rows" || name == u"table-rows" ||
                     name == u"table-row-group")
                readTable(part);
            else
                part.skip();
        }
    }

    void readRow(XmlPart& part) {
        // Local to the call, so a table nested in a cell, read through readBlocks, works on a row
        // of its own.
        OfficeBodyWriter::Row row = m_body.startRow();
        while (part.nextChild()) {
            // A cell covered by a merged neighbour is read as a cell too, which keeps the cells
            // after it in their columns.
            const bool covered = is(part, kTableNs, u"covered-table-cell");
            if (!covered && !is(part, kTableNs, u"table-cell")) {
                part.skip();
                continue;
            }
            // Taken before readBlocks moves the reader on. A missing attribute reads as 0 and
            // becomes 1; 1000 repeated columns are cut to 64.
            const int repeated =
                std::clamp(part.attribute(kTableNs, u"number-columns-repeated").toInt(), 1, 64);
            m_body.startCell(row);
            readBlocks(part);
            m_body.endCell(repeated);
        }
        m_body.endRow(row);
    }

    OfficeArchive& m_archive;
    CharAttributes m_defaults;
    // From the default style of the paragraph family; paragraph style chains start from it,
    // character styles don't.
    RunProps m_defaultRun;
    QHash<QString, QString> m_fontFaces;
    QHash<QString, ParagraphStyle> m_paragraphStyles;
    QHash<QString, ParagraphStyle> m_textStyles;
    // Index 0 caches paragraph styles, index 1 character styles; a name may occur in both families
    // with different properties.
    QHash<QString, RunProps> m_resolved[2];
    QHash<QString, ListStyle> m_listStyles;
    std::optional<ListStyle> m_outline;
    // Kept apart from m_list, so that lists between headings do not disturb the headings' numbers.
    ListCounts m_outlineCounts;
    // The counts of the list being read; null outside lists, where label() gives no label.
    std::shared_ptr<ListCounts> m_list;
    QHash<QString, std::shared_ptr<ListCounts>> m_lastList; // by list style
    QHash<QString, std::shared_ptr<ListCounts>> m_listsById;
    bool m_sawText = false;

    OfficeBodyWriter m_body;
    bool m_lastWasSpace = true;
};

} // namespace

OfficeText readOdt(OfficeArchive& archive) {
    // A reader serves for one document: its tables and counts carry over from part to part, and
    // read() hands the body over with take().
    return OdtReader(archive).read();
}
