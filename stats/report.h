#pragma once

#include "stats/statistics.h"

#include <QString>
#include <QStringList>

class NarrowCodePage;

// The one-line texts that replace "{@copy}" and "{@author}".
QString reportCopyrightLine();
QString reportCreditLine();

// The rows of the report's table, one per record: even rows start with LF CR and carry the
// class "o"; names and colours are HTML-escaped.
QString reportTableText(const TStatArray& stats);

// The lines of a template text with its placeholders filled, each replaced at its first
// occurrence only, in the order {@item}, {@hit}, {@table}, {@copy}, {@author}.
QStringList fillReportTemplate(const QStringList& templateLines, const TStatArray& stats);

// The lines of a template file: decoded by its signature, cut at the first NUL.
QStringList readReportTemplate(const QString& path, const NarrowCodePage& narrow);

// The template that ships inside the program, for when no file is found.
QString builtInReportTemplatePath();

// The first file "result.tpl" in `folders`, in their order, else the built-in template; an
// empty folder stands for the current one and gives the bare name "result.tpl".
QString reportTemplatePath(const QStringList& folders);

// The template a report is made from: "result.tpl" in the current folder, else the installed
// program's, else the built-in template.
QString reportTemplatePath();

// The name of the report file the window writes, and the command line's default output.
QString reportFileName();

// Writes the report of `stats` from the template at `templatePath` to `reportPath` as
// UTF-16 LE with signature. False, and nothing written, when `stats` is empty or there is
// no file at `templatePath`; throws AppError when a file cannot be read or written (an
// earlier report then stays as it was). `scope`, when given, is HTML saying what was counted,
// put in on a line of its own after the body's first heading (the line that ends it), else
// after the line that opens the body, else at the start.
bool WriteReport(const TStatArray& stats, const QString& templatePath, const QString& reportPath,
                 const NarrowCodePage& narrow, const QString& scope = {});

// What a report counted, as HTML for WriteReport's `scope`: `heading`, then `items` as a list
// (both escaped).
QString reportScopeHtml(const QString& heading, const QStringList& items);
