// The window's comparison of coders: the open document against other coders' copies of it.
#include "app/agreement/agreementcontroller.h"

#include "agreement/differences.h"
#include "agreement/figures.h"
#include "agreement/mergecoding.h"
#include "agreement/sharedcoding.h"
#include "app/agreement/agreementpane.h"
#include "app/busyindicator.h"
#include "app/codeviews.h"
#include "app/project/documentwalk.h"
#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "document/richtext.h"
#include "project/projectfile.h"
#include "segments/codeddocument.h"
#include "segments/leftovertags.h"
#include "text/apperror.h"
#include "text/messages.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

AgreementController::AgreementController(WindowHost& host, QObject* parent)
    : QObject(parent), m_host(host) {
    m_pane = new AgreementPane(&host.hostWindow());
    m_dock = new QDockWidget(u"Compare Coding"_s, &host.hostWindow());
    m_dock->setObjectName(u"dckAgreement"_s);
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    m_dock->setWidget(m_pane);
    host.addDock(m_dock, Qt::BottomDockWidgetArea);
    m_dock->hide();
    connect(m_pane, &AgreementPane::differenceChosen, this, [this](qint64 start, qint64 end) {
        m_host.guarded({}, [&] { selectSharedStretch(start, end); });
    });
}

void AgreementController::codeListLoaded() {
    if (!m_pane->shownCodes().isEmpty() && !sameCodes(m_pane->shownCodes(), m_host.codeTable()))
        m_pane->clear(u"The code list changed: compare again."_s);
}

void AgreementController::clear() {
    m_pane->clear(QString());
}

QStringList AgreementController::chooseCoderCopies(bool several) {
    QStringList paths;
    for (const QString& path : m_host.chooseFilesToOpen(
             several ? u"Compare Coding With"_s : u"Merge Coding From"_s,
             QString::fromUtf16(kDocumentFilter),
             several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile, false))
        paths.append(QFileInfo(path).absoluteFilePath());
    return paths;
}

CodersCopies AgreementController::coderCopies(const QStringList& paths) {
    const QString open = QDir::cleanPath(QFileInfo(m_host.documentPath()).absoluteFilePath());
    for (const QString& path : paths) {
        if (!m_host.documentPath().isEmpty() && QDir::cleanPath(path) == open)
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
    const QString first = m_host.documentPath().isEmpty() ? u"Untitled"_s : m_host.documentPath();
    const Corpus corpus =
        windowCorpus(QStringList{first} + paths, {}, first, m_host.documentText());
    CorpusWalk walk;
    walk.runner = &m_host.runner();
    walk.documentRunner = &m_host.runner();
    walk.atOnce = int(corpus.size());
    // Texts that differ are an error naming where.
    return readCodersCopies(corpus, m_host.codeTable(), walk);
}

void AgreementController::compareCodingClick() {
    const QStringList paths = chooseCoderCopies(true);
    if (paths.isEmpty())
        return;
    // Texts that differ are an error naming where: nothing is shown then.
    const CodersCopies read = coderCopies(paths);
    const QList<CodedDocument>& copies = read.copies;
    const SharedCoding& shared = read.shared;
    const QStringList& names = read.names;
    const AgreementFigures figures = compareCoders(shared);
    const QList<Difference> differences = findDifferences(shared);
    const QString text = sharedText(m_host.codeTable(), copies.first());
    const CodePointPlaces places(text);
    m_pane->show(m_host.codeTable(), shared, figures, differences, places, names);
    // What the open document leaves out of the shared text, for going from it to the editor.
    QList<TextRange> removed = copies.first().tags;
    removed.append(leftoverTags(m_host.codeTable(), copies.first()));
    m_shared = SharedPlaces(text, std::move(removed), m_host.documentRevision());
    m_dock->show();
    m_dock->raise();
    // m_host.codeTable() that open or close no segment are left out of what is compared: said, not
    // hidden.
    QStringList stray;
    for (qsizetype copy = 0; copy < shared.leftoverCounts.size(); ++copy) {
        if (shared.leftoverCounts[copy] > 0)
            stray.append(u"%1 in %2 (first on line %3)"_s.arg(
                QString::number(shared.leftoverCounts[copy]), names.value(copy),
                QString::number(shared.leftoverLines.value(copy))));
    }
    if (!stray.isEmpty())
        m_host.showStatusNote(
            u"Tags that open or close no segment were left out: %1"_s.arg(stray.join(u", "_s)));
}

void AgreementController::selectSharedStretch(qint64 start, qint64 end) {
    if (m_host.documentRevision() != m_shared.revision()) {
        showMessage(MessageKind::Plain,
                    u"The document changed since the comparison: compare again."_s);
        return;
    }
    const TextRange range = m_shared.documentRange(start, end);
    m_host.selectRange(range.from, std::max<qsizetype>(range.to - range.from, 0));
}

void AgreementController::mergeCodingClick() {
    const QStringList paths = chooseCoderCopies(false);
    if (paths.isEmpty())
        return;
    const CodersCopies read = coderCopies(paths);
    const QList<CodedDocument>& copies = read.copies;
    const SharedCoding& shared = read.shared;
    // What the merge command writes, made by changing only the tags: the document's text
    // keeps its formats. Its tags that open or close no segment go, as they go from the
    // merge command's text: left in, one could close a merged segment or open one of its own.
    const CopiesMerge merge = mergeCopies(m_host.codeTable(), copies.first(), shared);
    const QList<TagEdit>& edits = merge.edits;
    if (edits.isEmpty()) {
        m_host.showStatusNote(u"Nothing to merge from %1: it adds no coding"_s.arg(
            QDir::toNativeSeparators(paths.first())));
        return;
    }
    // Many edits take seconds: the window paints between them, disabled, its input waiting.
    const WindowDisabled disabled(&m_host.hostWindow());
    const BusyIndicator busy(m_host.hostWindow().statusBar());
    RichText& rich = m_host.documentRich();
    {
        Turns turns(m_host.runner());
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
    if (!m_host.codeTable().isEmpty())
        m_host.recolourDocument();
    const QString from = QDir::toNativeSeparators(paths.first());
    if (merge.strayTags > 0)
        m_host.showStatusNote(
            u"Coding merged from %1; %2 that opened or closed no segment taken out"_s.arg(
                from, merge.strayTags == 1 ? u"1 tag"_s : u"%1 tags"_s.arg(merge.strayTags)));
    else
        m_host.showStatusNote(u"Coding merged from %1"_s.arg(from));
}
