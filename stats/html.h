#pragma once

#include <QString>

// `text` with "&", "<", ">" and '"' written as entities, safe as element text and inside a
// quoted attribute.
QString escapeHtml(const QString& text);

// `text` with only "<" and ">" written as entities: segment texts and tags are shown as the
// document holds them, where an "&" is left for the browser to read as the author wrote it.
QString escapeAngles(const QString& text);
