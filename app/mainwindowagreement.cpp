// The window's comparison of coders: the open document against other coders' copies of it.
#include "app/mainwindow.h"

#include "agreement/differences.h"
#include "agreement/figures.h"
#include "agreement/mergecoding.h"
#include "agreement/sharedcoding.h"
#include "app/agreementpane.h"
#include "app/busyindicator.h"
#include "app/codelist/codelistsession.h"
#include "app/document/documentsession.h"
#include "app/richeditor.h"
#include "app/windowrunner.h"
#include "files/opendocument.h"
#include "project/projectfile.h"
#include "segments/codeddocument.h"
#include "segments/leftovertags.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The document's UTF-16 position of UTF-16 position `unit` of its shared text (the text
// without `removed`, sorted and disjoint): a removed stretch at the position itself is
// passed over when `afterRemoved`, so that a start lands after a begin tag and an end before
// an end tag.
qsizetype documentUnit(qsizetype unit, const QList<TextRange>& removed, bool afterRemoved) {
    qsizetype at = unit;
    for (const TextRange& range : removed) {
        if (range.from < at || (afterRemoved && range.from == at))
            at += range.to - range.from;
        else
            break;
    }
    return at;
}

} // namespace

void TForm1::buildAgreementPane() {
    m_agreementPane = new AgreementPane(this);
    m_agreementDock = new QDockWidget(u"Compare Coding"_s, this);
    m_agreementDock->setObjectName(u"dckAgreement"_s);
    m_agreementDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_agreementDock->setWidget(m_agreementPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_agreementDock);
    m_agreementDock->hide();
    connect(
        m_agreementPane, &AgreementPane::differenceChosen, this,
        [this](qint64 start, qint64 end) { guarded([&] { selectSharedStretch(start, end); }); });
}

QStringList TForm1::chooseCoderCopies(bool several) {
    OpenDialog1->setWindowTitle(several ? u"Compare Coding With"_s : u"Merge Coding From"_s);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    OpenDialog1->setNameFilter(QString::fromUtf16(kDocumentFilter));
    OpenDialog1->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const bool chosen = runDialog(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    if (!chosen)
        return {};
    QStringList paths;
    for (const QString& path : OpenDialog1->selectedFiles())
        paths.append(QFileInfo(path).absoluteFilePath());
    return paths;
}

// The open document as the first coder's copy, the files at `paths` as the others'.
QList<CodedDocument> TForm1::coderCopies(const QStringList& paths) {
    const QString open = QDir::cleanPath(QFileInfo(m_document->path()).absoluteFilePath());
    for (const QString& path : paths) {
        if (!m_document->path().isEmpty() && QDir::cleanPath(path) == open)
            throw AppError(
                u"\"%1\" is the open document itself: choose the other coders' copies"_s.arg(
                    QDir::toNativeSeparators(path)));
    }
    for (const QString& path : paths) {
        // A project file reads as text, which would only be said to differ from the document.
        if (QFileInfo(path).suffix().compare(QString::fromUtf16(Project::kExtension),
                                             Qt::CaseInsensitive) == 0)
            throw AppError(u"\"%1\" is a project, not a document: choose the other coders' "
                           u"copies of the open document"_s.arg(QDir::toNativeSeparators(path)));
    }
    QList<CodedDocument> copies;
    const QString name =
        m_document->path().isEmpty() ? u"Untitled"_s : QFileInfo(m_document->path()).fileName();
    copies.append(codeDocument(m_codes->tags(), name, rdtText->rich().text(), *m_runner));
    for (const QString& path : paths)
        copies.append(codeDocument(m_codes->tags(), QFileInfo(path).fileName(),
                                   readDocumentText(path, NarrowCodePage::system()), *m_runner));
    return copies;
}

void TForm1::compareCodingClick() {
    const QStringList paths = chooseCoderCopies(true);
    if (paths.isEmpty())
        return;
    const QList<CodedDocument> copies = coderCopies(paths);
    // Texts that differ are an error naming where: nothing is shown then.
    const SharedCoding shared = lineUpCopies(m_codes->tags(), copies, *m_runner);
    const AgreementFigures figures = compareCoders(shared);
    const QList<Difference> differences = findDifferences(shared);
    const QString text = sharedText(m_codes->tags(), copies.first());
    const CodePointPlaces places(text);
    QStringList names;
    for (const CodedDocument& copy : copies)
        names.append(copy.name);
    m_agreementPane->show(m_codes->tags(), shared, figures, differences, places, names);
    // What the open document leaves out of the shared text, for going from it to the editor.
    m_sharedText = text;
    m_sharedRemoved = copies.first().tags;
    m_sharedRemoved.append(leftoverTags(m_codes->tags(), copies.first()));
    std::sort(m_sharedRemoved.begin(), m_sharedRemoved.end(),
              [](const TextRange& a, const TextRange& b) { return a.from < b.from; });
    m_sharedRevision = rdtText->rich().textRevision();
    m_agreementDock->show();
    m_agreementDock->raise();
    // Tags that open or close no segment are left out of what is compared: said, not hidden.
    QStringList stray;
    for (qsizetype copy = 0; copy < shared.leftoverCounts.size(); ++copy) {
        if (shared.leftoverCounts[copy] > 0)
            stray.append(u"%1 in %2 (first on line %3)"_s.arg(
                QString::number(shared.leftoverCounts[copy]), names.value(copy),
                QString::number(shared.leftoverLines.value(copy))));
    }
    if (!stray.isEmpty())
        showNote(
            u"Tags that open or close no segment were left out: %1"_s.arg(stray.join(u", "_s)));
}

void TForm1::selectSharedStretch(qint64 start, qint64 end) {
    if (rdtText->rich().textRevision() != m_sharedRevision) {
        showMessage(MessageKind::Plain,
                    u"The document changed since the comparison: compare again."_s);
        return;
    }
    const CodePointPlaces places(m_sharedText);
    const qsizetype from = documentUnit(places.unitAt(start), m_sharedRemoved, true);
    const qsizetype to = documentUnit(places.unitAt(end), m_sharedRemoved, false);
    rdtText->view().setSelStart(from);
    rdtText->view().setSelLength(std::max<qsizetype>(to - from, 0));
    rdtText->ensureCursorVisible();
}

void TForm1::mergeCodingClick() {
    const QStringList paths = chooseCoderCopies(false);
    if (paths.isEmpty())
        return;
    const QList<CodedDocument> copies = coderCopies(paths);
    const SharedCoding shared = lineUpCopies(m_codes->tags(), copies, *m_runner);
    // What the merge command writes, made by changing only the tags: the document's text
    // keeps its formats. Its tags that open or close no segment go, as they go from the
    // merge command's text: left in, one could close a merged segment or open one of its own.
    const CopiesMerge merge = mergeCopies(m_codes->tags(), copies.first(), shared);
    const QList<TagEdit>& edits = merge.edits;
    if (edits.isEmpty()) {
        showNote(u"Nothing to merge from %1: it adds no coding"_s.arg(
            QDir::toNativeSeparators(paths.first())));
        return;
    }
    // Many edits take seconds: the window paints between them, disabled, its input waiting.
    const WindowDisabled disabled(this);
    const BusyIndicator busy(statusBar());
    RichText& rich = rdtText->rich();
    {
        Turns turns(*m_runner);
        const auto between = [&turns] {
            if (turns.due())
                turns.take(true);
        };
        // One step, coloured again below.
        const RichText::EditStep step(rich, -1, false, true, between);
        for (const TagEdit& edit : edits) {
            rich.replaceRange(edit.from, edit.to - edit.from, edit.text);
            between();
        }
    }
    if (!m_codes->tags().isEmpty())
        colourDocument();
    const QString from = QDir::toNativeSeparators(paths.first());
    if (merge.strayTags > 0)
        showNote(u"Coding merged from %1; %2 that opened or closed no segment taken out"_s.arg(
            from, merge.strayTags == 1 ? u"1 tag"_s : u"%1 tags"_s.arg(merge.strayTags)));
    else
        showNote(u"Coding merged from %1"_s.arg(from));
}
