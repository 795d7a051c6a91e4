#pragma once

#include "officedoc/officetext.h"
#include "text/apperror.h"
#include "text/workrunner.h"
#include "zip/ziparchive.h"

#include <QByteArray>
#include <QString>

// Whether the file at `path` is opened as a Word or OpenDocument text: its name ends in
// ".docx" or ".odt", letter case ignored (Windows names them either way).
bool opensAsOfficeDocument(const QString& path);

// The Word (".docx") or, for ".odt", OpenDocument document `bytes` of the file `path` (see
// readDocx and readOdt). Throws AppError naming the file and the reason when it cannot be
// read: no zip archive, a damaged or truncated one, one that unpacks to more than an archive
// may (`maxUnpacked`, the cap of every archive by default), a missing document part, a
// password, or a part that is no safe XML. A large Word document is read on the runner's
// threads (see readDocx).
OfficeText readOfficeDocument(const QByteArray& bytes, const QString& path,
                              qint64 maxUnpacked = kMaxUnpackedBytes,
                              WorkRunner& runner = serialRunner());

// Reads the document as above, its parts drawing on `budget`: a document inside an archive
// (a project's source) shares the budget of that archive.
OfficeText readOfficeDocument(const QByteArray& bytes, const QString& path, UnpackBudget& budget,
                              WorkRunner& runner = serialRunner());

// Reads the document as above, its parts drawing on `budget`, the document at `place`: the
// entry `place.part` of the archive `place.file` (a project's source), whose errors name that
// place, the entry and then the document's own part. Its kind is that of the entry's name.
OfficeText readOfficeDocument(const QByteArray& bytes, const ErrorPlace& place,
                              UnpackBudget& budget, WorkRunner& runner = serialRunner());
