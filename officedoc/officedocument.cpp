/*
 * Opens the bytes as an OfficeArchive, which throws on empty input and on compound files, then
 * lets the ending of the document's name alone, not its content, choose between readOdt and
 * readDocx.
 */
#include "officedoc/officedocument.h"

#include "officedoc/docxreader.h"
#include "officedoc/odtreader.h"
#include "officedoc/officearchive.h"

using namespace Qt::StringLiterals;

namespace {

bool isOdt(const QString& path) {
    return path.endsWith(u".odt"_s, Qt::CaseInsensitive);
}

} // namespace

bool opensAsOfficeDocument(const QString& path) {
    return path.endsWith(u".docx"_s, Qt::CaseInsensitive) || isOdt(path);
}

OfficeText readOfficeDocument(const QByteArray& bytes, const QString& path, qint64 maxUnpacked,
                              WorkRunner& runner) {
    OfficeArchive archive(bytes, path, maxUnpacked);
    // Every name without the ".odt" ending goes to readDocx, even one that opensAsOfficeDocument
    // turns down.
    return isOdt(path) ? readOdt(archive) : readDocx(archive, runner);
}

OfficeText readOfficeDocument(const QByteArray& bytes, const QString& path, UnpackBudget& budget,
                              WorkRunner& runner) {
    OfficeArchive archive(bytes, path, budget);
    return isOdt(path) ? readOdt(archive) : readDocx(archive, runner);
}

OfficeText readOfficeDocument(const QByteArray& bytes, const ErrorPlace& place,
                              UnpackBudget& budget, WorkRunner& runner) {
    OfficeArchive archive(bytes, place, budget);
    // For an entry "src/B.ODT" in "a.zip" the entry's name counts, so readOdt runs; an empty part
    // means the file itself is the document.
    const QString& name = place.part.isEmpty() ? place.file : place.part;
    return isOdt(name) ? readOdt(archive) : readDocx(archive, runner);
}
