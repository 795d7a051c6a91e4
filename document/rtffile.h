#pragma once

#include <QByteArray>
#include <QString>

class NarrowCodePage;
class RichText;

// Replaces the content of `rich` with the file at `path` read as RTF; a file that is not
// RTF is read as narrow-code-page text. Throws AppError when it cannot be read.
void loadRtfFile(RichText& rich, const QString& path, const NarrowCodePage& narrow);

// The whole document of `rich` as RTF.
QByteArray documentRtf(const RichText& rich, const NarrowCodePage& narrow);
