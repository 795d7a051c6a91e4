#include "stats/report.h"

#include "stats/html.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/programfiles.h"
#include "text/textdecode.h"
#include "text/textfile.h"
#include "text/version.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A tag pair without "<" is shown exactly as written.
QString tagText(const QString& tagPair) {
    return tagPair.contains(u'<') ? escapeAngles(tagPair) : tagPair;
}

} // namespace

QString reportCopyrightLine() {
    return programTitle() + u" \u00A9 2026 the Tessmark developers."_s;
}

QString reportCreditLine() {
    return u"Report written by Tessmark, qualitative coding by the Tessmark developers."_s;
}

QString reportTableText(const TStatArray& stats) {
    QString table;
    for (qsizetype i = 0; i < stats.size(); ++i) {
        const TStatInfo& info = stats[i];
        const qsizetype row = i + 1;
        table += row % 2 == 1 ? u"<tr>"_s : u"\n\r<tr class=\"o\">"_s;
        table += u"<td class=\"no\">"_s + QString::number(row) + u"</td>"_s;
        // Names and colours come from code lists that people share: they never write markup.
        table += u"<td class=\"n\">"_s + escapeHtml(info.CodeName) + u"</td>"_s;
        table += u"<td class=\"t\"><font color=\"#"_s + escapeHtml(info.ColorHex) + u"\">"_s +
                 tagText(info.TagPair) + u"</font></td>"_s;
        table += u"<td class=\"f\">"_s + QString::number(info.Frequency) + u"</td>"_s;
        table += u"<td class=\"co\">"_s + QString::number(info.Variety) + u"</td>"_s;
        table += u"<td class=\"c\">"_s + info.ItemList + u"</td>"_s;
        table += u"</tr>"_s;
    }
    return table;
}

QStringList fillReportTemplate(const QStringList& templateLines, const TStatArray& stats) {
    const qsizetype hits = std::count_if(stats.begin(), stats.end(),
                                         [](const TStatInfo& s) { return s.Frequency != 0; });
    const std::pair<QString, QString> placeholders[] = {
        {u"{@item}"_s, QString::number(stats.size())}, {u"{@hit}"_s, QString::number(hits)},
        {u"{@table}"_s, reportTableText(stats)},       {u"{@copy}"_s, reportCopyrightLine()},
        {u"{@author}"_s, reportCreditLine()},
    };
    QStringList lines = templateLines;
    // Each step searches the whole current text, values of earlier steps included.
    for (const auto& [placeholder, value] : placeholders) {
        QString text = joinLines(lines);
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            text.replace(at, placeholder.size(), value);
        lines = splitLines(text);
    }
    return lines;
}

QStringList readReportTemplate(const QString& path, const NarrowCodePage& narrow) {
    QString text = decodeText(readRegularFileBytes(path, u"report template"_s), narrow);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return splitLines(text);
}

QString builtInReportTemplatePath() {
    return u":/tessmark/result.tpl"_s;
}

QString reportTemplatePath(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path =
            folder.isEmpty() ? u"result.tpl"_s : QDir(folder).filePath(u"result.tpl"_s);
        // A folder named result.tpl is no template.
        if (QFileInfo(path).isFile())
            return path;
    }
    return builtInReportTemplatePath();
}

QString reportTemplatePath() {
    // A program started from a desktop menu has no result.tpl in its current folder; the
    // installed one then gives the user's administrator a place to change it for everyone.
    return reportTemplatePath({QString(), installedDataFolder()});
}

QString reportFileName() {
    return u"result.htm"_s;
}

bool WriteReport(const TStatArray& stats, const QString& templatePath, const QString& reportPath,
                 const NarrowCodePage& narrow, const QString& scope) {
    if (stats.isEmpty() || !QFileInfo::exists(templatePath))
        return false;
    QStringList lines = fillReportTemplate(readReportTemplate(templatePath, narrow), stats);
    if (!scope.isEmpty()) {
        // Under the page's heading where it has one, else at the top of its body.
        qsizetype at = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(u"<body"_s, Qt::CaseInsensitive)) {
                at = i + 1;
                break;
            }
        }
        for (qsizetype i = at; i < lines.size(); ++i) {
            if (lines[i].contains(u"</h1>"_s, Qt::CaseInsensitive)) {
                at = i + 1;
                break;
            }
        }
        lines.insert(at, scope);
    }
    saveTextLinesUtf16(reportPath, lines);
    return true;
}

QString reportScopeHtml(const QString& heading, const QStringList& items) {
    QString html = u"<p class=\"scope\">"_s + escapeHtml(heading) + u"</p>"_s;
    if (items.isEmpty())
        return html;
    html += u"<ol class=\"scope\">"_s;
    for (const QString& item : items)
        html += u"<li>"_s + escapeHtml(item) + u"</li>"_s;
    return html + u"</ol>"_s;
}
