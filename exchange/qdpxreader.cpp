#include "exchange/qdpxreader.h"

#include "text/apperror.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What an import may unpack, the archive and the files read out of it together.
UnpackBudget importBudget(qint64 maxUnpacked) {
    return UnpackBudget(maxUnpacked,
                        u"a project may unpack to, its Word and OpenDocument sources included"_s);
}

} // namespace

struct ProjectArchive::State {
    State(const QByteArray& archive, const QString& name, qint64 cap, const RichTextReader& rich)
        : bytes(archive), fileName(name), maxUnpacked(cap), budget(importBudget(cap)),
          zip(bytes, fileName, budget), readRichText(rich) {}

    QByteArray bytes;
    QString fileName;
    qint64 maxUnpacked;
    UnpackBudget budget;
    ZipReader zip;
    RichTextReader readRichText;
    ErrorPlace place;
    ParsedProject file;
    ImportedProject project;
    // For each document, its source in `file`, its codings, and its plain text where the
    // texts kept stay small next to the budget (a quarter of it): most projects are then
    // read once, and a large one holds one source at a time.
    QList<qsizetype> sources;
    QList<QList<TagSpan>> spans;
    QList<QString> kept;
    qint64 keptBytes = 0;
    // The archive opened again for the documents' texts, with a budget of its own: the first
    // reading has shown that they fit.
    std::unique_ptr<UnpackBudget> againBudget;
    std::unique_ptr<ZipReader> again;
};

ProjectArchive::ProjectArchive(const QByteArray& bytes, const QString& fileName,
                               const NarrowCodePage& narrow, qint64 maxUnpacked,
                               const RichTextReader& readRichText)
    : m(std::make_unique<State>(bytes, fileName, maxUnpacked, readRichText)) {
    ZipReader& zip = m->zip;
    const QString qde = projectFileInArchive(zip, fileName);
    m->place = {fileName, qde};
    m->file = parseProjectFile(zip.read(qde), m->place);
    const SourceTexts texts{
        [this](const ParsedSource& source) {
            return m->readRichText.knows &&
                   m->readRichText.knows(sourcePath(source, m->zip, m->place));
        },
        [this](const ParsedSource& source) {
            return sourceText(source, m->zip, m->budget, m->place, m->readRichText);
        },
        [this](const ParsedSource& note) { return noteText(note, m->zip, m->budget, m->place); }};
    ImportedCodings imported =
        importCodings(m->file, narrow, texts, [this, maxUnpacked](qsizetype, QString& plain) {
            const qint64 bytes = qint64(plain.size()) * qint64(sizeof(QChar));
            if (m->keptBytes + bytes <= maxUnpacked / 4) {
                m->keptBytes += bytes;
                m->kept.append(std::move(plain));
            } else {
                m->kept.append(QString());
            }
        });
    m->project = std::move(imported.project);
    m->sources = std::move(imported.sources);
    m->spans = std::move(imported.spans);
}

ProjectArchive::~ProjectArchive() = default;

const ImportedProject& ProjectArchive::project() const {
    return m->project;
}

void ProjectArchive::documentText(qsizetype index, const std::function<void(QStringView)>& piece) {
    QString plain = std::exchange(m->kept[index], QString());
    if (plain.isNull()) {
        if (!m->again) {
            m->againBudget = std::make_unique<UnpackBudget>(importBudget(m->maxUnpacked));
            m->again = std::make_unique<ZipReader>(m->bytes, m->fileName, *m->againBudget);
        }
        plain = sourceText(m->file.sources[m->sources[index]], *m->again, *m->againBudget, m->place,
                           m->readRichText);
    }
    // The tags go in as the text is handed on, so that it is never copied whole.
    writeTagsInto(plain, m->spans[index], m->project.tags, piece);
}

ImportedProject readProjectArchive(const QByteArray& bytes, const QString& fileName,
                                   const NarrowCodePage& narrow, qint64 maxUnpacked,
                                   const RichTextReader& readRichText) {
    ProjectArchive archive(bytes, fileName, narrow, maxUnpacked, readRichText);
    ImportedProject project = archive.project();
    for (qsizetype i = 0; i < project.documents.size(); ++i)
        archive.documentText(i, [&](QStringView piece) { project.documents[i].text += piece; });
    return project;
}
