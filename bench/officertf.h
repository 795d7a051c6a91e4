#pragma once

#include <QByteArray>
#include <QString>

// `text` as RTF in the manner a word processor writes it: a header with font, colour and
// style tables and revision ids, each paragraph opened with its paragraph and character
// properties and a run with its revision id, every fifteenth word bold in a run of its own,
// characters beyond ASCII as \'hh (Windows-1252) or \uN with a "?" fallback. The transcript of
// about 10 MB so comes to about 23 MB, as an office suite writes it.
QByteArray officeStyleRtf(const QString& text);
