#pragma once

#include <QString>

// `path` unchanged when `extension` occurs anywhere in it (case-sensitive), else the path
// followed by the extension.
QString EnsureExtension(const QString& path, const QString& extension);

// The folder part of the document path shown in the status line: the text up to and
// including its last "/", "\" or drive colon; empty when there is none.
QString folderPart(const QString& shownPath);
