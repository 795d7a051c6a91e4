#pragma once

#include "codelist/taginfo.h"
#include "coding/codematcher.h" // isCaseSensitiveSwitch

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// `text` with every match of `expression` replaced by beginTag + match + endTag, as
// autoCodeString does for a table of this one code; the tags are written as they stand,
// "$" and "\" included. Throws AppError for a malformed expression.
// `matches`, when given, receives the number of matches replaced.
QString ReplaceByRegExpr(const QString& text, const QString& beginTag, const QString& endTag,
                         const QString& expression, bool caseSensitive,
                         qsizetype* matches = nullptr);

// Called after each code with an expression has been applied: its index in the table and
// how many matches it wrapped.
using AutoCodeProgress = std::function<void(qsizetype index, qsizetype matches)>;

// For each code of the table, by index, how many of its matches a run passed over because
// they hold no character (empty, or only half of a CR LF).
using SkippedMatches = std::vector<qsizetype>;

// Applies the expression of every code of `tags` to `text` in table order, each code to the
// text the earlier ones left. A code wraps no match that overlaps a tag of any code of the
// table, none that lies inside a segment of its own, and none that holds no character; a
// match never splits a CR LF (CodeMatcher). So a second run changes nothing; on a text
// without tags, where no expression matches tag text, empty or cuts a CR LF, each code wraps
// every match of a plain replace-all. Returns what each code skipped. A malformed
// expression, or searches that together spend more than the run's SearchBudget, throw
// AppError; `text` then holds the work of the codes before it.
SkippedMatches autoCodeString(const TTagArray& tags, QString& text,
                              const AutoCodeProgress& progress = {});
