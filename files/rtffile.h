#pragma once

#include <optional>

enum class TextEncoding;

#include "text/workrunner.h"

#include <QByteArray>
#include <QString>

class NarrowCodePage;
class RichText;

// Replaces the content of `rich` with `bytes` read as RTF, else as text decoded by its
// signature (narrow without one).
// `readAsText`, when given, receives the encoding of bytes that were read as text, and is
// emptied for RTF.
void loadRtfBytes(RichText& rich, const QByteArray& bytes, const NarrowCodePage& narrow,
                  std::optional<TextEncoding>* readAsText = nullptr);

// The whole document of `rich` as RTF, the owner of `runner` getting its turns meanwhile.
QByteArray documentRtf(const RichText& rich, const NarrowCodePage& narrow,
                       WorkRunner& runner = serialRunner());

// Saves the document of `rich` as RTF at `path` (see AtomicFileWriter), written as it is
// made, with the owner of `runner` getting its turns meanwhile and the wait for the disk
// beside them. Throws AppError when it cannot be written; an earlier file at `path` then stays
// as it was.
void saveRtfFile(const RichText& rich, const QString& path, const NarrowCodePage& narrow,
                 WorkRunner& runner = serialRunner());
