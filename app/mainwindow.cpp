#include "app/mainwindow.h"

#include "app/about.h"
#include "app/agreement/agreementcontroller.h"
#include "app/busyindicator.h"
#include "app/codelisteditor.h"
#include "app/codepicker.h"
#include "app/codeviews.h"
#include "app/counttext.h"
#include "app/exportcommands.h"
#include "app/finddialog.h"
#include "app/flowlayout.h"
#include "app/project/projectcontroller.h"
#include "app/project/retrievalcontroller.h"
#include "app/project/searchcontroller.h"
#include "app/richeditor.h"
#include "app/savepaths.h"
#include "app/session.h"
#include "app/splitbuttonaccess.h"
#include "app/windowrunner.h"
#include "codelist/codelistfile.h"
#include "codelist/loadtagfile.h"
#include "files/opendocument.h"
#include "files/savedocument.h"
#include "highlight/autocodetext.h"
#include "highlight/highlight.h"
#include "highlight/manualcoding.h"
#include "project/projectfile.h"
#include "segments/codeddocument.h"
#include "segments/tagpairs.h"
#include "stats/codetreereport.h"
#include "stats/elapsed.h"
#include "stats/report.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textfile.h"
#include "text/version.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TForm1::DialogRunner& dialogRunner() {
    static TForm1::DialogRunner runner;
    return runner;
}

TForm1::EditorRunner& editorRunner() {
    static TForm1::EditorRunner runner;
    return runner;
}

QIcon toolbarImage(const QString& name) {
    QIcon icon;
    icon.addFile(u":/assets/%1-16.png"_s.arg(name), QSize(16, 16));
    icon.addFile(u":/assets/%1-32.png"_s.arg(name), QSize(32, 32));
    return icon;
}

// Tahoma where it is installed, else the first of the families a desktop commonly has.
QString interfaceFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted :
             {u"Tahoma"_s, u"Segoe UI"_s, u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Noto Sans"_s,
              u"Arial"_s, u"Helvetica"_s}) {
            if (installed.contains(wanted, Qt::CaseInsensitive))
                return wanted;
        }
        return QFont().family();
    }();
    return family;
}

QFont interfaceFont(int pixels) {
    QFont font(interfaceFamily());
    font.setPixelSize(pixels);
    return font;
}

// The caption font at `pixels`, smaller where the caption would not fit `width` whole.
QFont captionFont(const QString& caption, int pixels, int width) {
    QFont font = interfaceFont(pixels);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(caption) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The main toolbar's buttons fill it exactly: no room goes to margins or spacing, or the
// last command would move behind the overflow arrow at the window's default size.
class TightToolBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_ToolBarItemSpacing:
        case PM_ToolBarItemMargin:
        case PM_ToolBarFrameWidth:
        case PM_ToolBarHandleExtent:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// Draws a command's caption whole: at 39 pixels high the style puts the caption at the very
// bottom, in a box shorter than its line, and cuts what sticks out there, such as the
// descender of the "p" of "Open File". The image and the caption go a few pixels higher,
// where the button has room, and the caption is not cut to its box.
class WholeCaptionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ToolButtonLabel) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                QStyleOptionToolButton raised = *button;
                raised.rect.translate(0, -2);
                QProxyStyle::drawControl(element, &raised, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextDontClip, palette, enabled, text,
                                  role);
    }
};

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_runner(std::make_unique<WindowRunner>()) {
    setObjectName(u"Form1"_s);
    setWindowTitle(programTitle());
    setWindowIcon(QIcon(u":/assets/tessmark.ico"_s));
    setFont(interfaceFont(11));
    buildWindow();
    resize(494, 497);
}

TForm1::~TForm1() {
    // The work beside the window reports to its panes and counters: it ends before they go.
    endBackgroundWork(QDeadlineTimer::Forever);
}

void TForm1::setDialogRunner(DialogRunner runner) {
    dialogRunner() = std::move(runner);
}

void TForm1::setEditorRunner(EditorRunner runner) {
    editorRunner() = std::move(runner);
}

QToolButton* TForm1::addCommand(const QString& name, const QString& caption, const QString& image,
                                void (TForm1::*handler)()) {
    auto* button = new QToolButton(tbrMenu);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(toolbarImage(image));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(66, 39);
    button->setAutoRaise(true);
    button->setStyle(m_captionStyle);
    // A few pixels of the 66 go to the button's own frame.
    button->setFont(captionFont(caption, 13, 62));
    if (handler) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
    tbrMenu->addWidget(button);
    return button;
}

void TForm1::buildWindow() {
    tbrMenu = new QToolBar(this);
    tbrMenu->setObjectName(u"tbrMenu"_s);
    tbrMenu->setMovable(false);
    tbrMenu->setFloatable(false);
    tbrMenu->setMinimumSize(494, 41);
    tbrMenu->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* tight = new TightToolBarStyle;
    tight->setParent(tbrMenu);
    m_captionStyle = new WholeCaptionStyle;
    m_captionStyle->setParent(tbrMenu);
    tbrMenu->setStyle(tight);
    tbrMenu->layout()->setContentsMargins(0, 0, 0, 0);
    tbrMenu->layout()->setSpacing(0);
    addToolBar(Qt::TopToolBarArea, tbrMenu);
    const auto separator = [this] {
        auto* gap = new QWidget(tbrMenu);
        gap->setFixedWidth(8);
        tbrMenu->addWidget(gap);
    };
    btnOpen = addCommand(u"btnOpen"_s, u"Open File"_s, u"open"_s, &TForm1::btnOpenClick);
    btnOpen->setShortcut(QKeySequence::Open);
    addProjectMenu();
    separator();
    btnLoadTag =
        addCommand(u"btnLoadTag"_s, u"Code List"_s, u"codelist"_s, &TForm1::btnLoadTagClick);
    addCodeListMenu();
    btnAutoTag =
        addCommand(u"btnAutoTag"_s, u"Auto Code"_s, u"autocode"_s, &TForm1::btnAutoTagClick);
    separator();
    btnSaveAs = addCommand(u"btnSaveAs"_s, u"Save"_s, u"save"_s, &TForm1::btnSaveAsClick);
    addSaveMenu();
    btnStat = addCommand(u"btnStat"_s, u"Statistics"_s, u"statistics"_s, &TForm1::btnStatClick);
    addExportMenu();
    btnSearch = addCommand(u"btnSearch"_s, u"Search"_s, u"search"_s, &TForm1::btnSearchClick);
    separator();
    btnAbout = addCommand(u"btnAbout"_s, u"About"_s, u"about"_s, &TForm1::btnAboutClick);
    separator();
    // One caption size for all seven: the largest at which every caption shows whole.
    const QList<QToolButton*> commands{btnOpen, btnLoadTag, btnAutoTag, btnSaveAs,
                                       btnStat, btnSearch,  btnAbout};
    int captionPixels = 13;
    for (QToolButton* button : commands)
        captionPixels = qMin(captionPixels, button->font().pixelSize());
    for (QToolButton* button : commands)
        button->setFont(interfaceFont(captionPixels));
    for (QToolButton* button : {btnLoadTag, btnAutoTag, btnStat, btnSearch})
        button->setEnabled(false);
    setSaveEnabled(false);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setHandleWidth(2);
    Splitter1->setChildrenCollapsible(false);
    column->addWidget(Splitter1);

    plTag = new QWidget(Splitter1);
    plTag->setObjectName(u"plTag"_s);
    plTag->setMinimumHeight(46);
    plTag->setMaximumHeight(85);
    auto* panelLayout = new QVBoxLayout(plTag);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tbrTag = new QWidget(plTag);
    tbrTag->setObjectName(u"tbrTag"_s);
    tbrTag->setFont(interfaceFont(13));
    new FlowLayout(tbrTag);
    // A long list scrolls, and the splitter lets the panel grow to show more of it.
    placeInScrollingPanel(*plTag, *tbrTag, 85);
    plTag->hide();

    rdtText = new RichEditor(Splitter1);
    rdtText->setObjectName(u"rdtText"_s);
    rdtText->setMinimumHeight(327);
    rdtText->setEnabled(m_editorEnabled);
    rdtText->setContextMenuPolicy(Qt::CustomContextMenu);
    Splitter1->addWidget(plTag);
    Splitter1->addWidget(rdtText);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({48, 400});
    setCentralWidget(central);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(u"PopMenu"_s);
    // Owned by the window, so that rebuilding the code items leaves them alone.
    m_undoItem = new QAction(u"Undo"_s, this);
    m_undoItem->setObjectName(u"miUndo"_s);
    m_undoItem->setShortcut(QKeySequence::Undo);
    m_undoItem->setShortcutVisibleInContextMenu(true);
    connect(m_undoItem, &QAction::triggered, this,
            [this] { guarded([this] { rdtText->rich().undo(); }); });
    m_redoItem = new QAction(u"Redo"_s, this);
    m_redoItem->setObjectName(u"miRedo"_s);
    m_redoItem->setShortcut(QKeySequence::Redo);
    m_redoItem->setShortcutVisibleInContextMenu(true);
    connect(m_redoItem, &QAction::triggered, this,
            [this] { guarded([this] { rdtText->rich().redo(); }); });
    const auto clipboardItem = [this](const QString& name, const QString& text,
                                      QKeySequence::StandardKey keys, auto handler) {
        auto* item = new QAction(text, this);
        item->setObjectName(name);
        item->setShortcut(keys);
        item->setShortcutVisibleInContextMenu(true);
        connect(item, &QAction::triggered, this,
                [this, handler] { guarded([handler] { handler(); }); });
        m_clipboardItems.append(item);
    };
    clipboardItem(u"miCut"_s, u"Cut"_s, QKeySequence::Cut, [this] { rdtText->cutSelection(); });
    clipboardItem(u"miCopy"_s, u"Copy"_s, QKeySequence::Copy, [this] { rdtText->copy(); });
    clipboardItem(u"miPaste"_s, u"Paste"_s, QKeySequence::Paste, [this] { rdtText->paste(); });
    clipboardItem(u"miSelectAll"_s, u"Select All"_s, QKeySequence::SelectAll,
                  [this] { rdtText->selectAll(); });
    m_removeCodingItem = new QAction(u"Remove Coding"_s, this);
    m_removeCodingItem->setObjectName(u"miRemoveCoding"_s);
    m_removeCodingMenu = new QMenu(u"Remove Coding"_s, this);
    m_removeCodingMenu->setObjectName(u"mnuRemoveCoding"_s);
    connect(PopMenu, &QMenu::aboutToShow, this, [this] {
        m_undoItem->setEnabled(rdtText->rich().canUndo());
        m_redoItem->setEnabled(rdtText->rich().canRedo());
        const bool selected = rdtText->view().selLength() > 0;
        m_clipboardItems[0]->setEnabled(selected);
        m_clipboardItems[1]->setEnabled(selected);
        const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
        m_clipboardItems[2]->setEnabled(pasted && pasted->hasText());
        guarded([this] { addRemoveCodingItems(); });
    });
    addEditItems();
    connect(rdtText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!PopMenu->isEmpty())
            PopMenu->popup(rdtText->viewport()->mapToGlobal(at));
    });
    connect(rdtText, &RichEditor::changed, this, [this] { guarded([this] { rdtTextChange(); }); });
    // A redone Auto Code run comes back as text; its colours are the code list's.
    connect(&rdtText->rich(), &RichText::recolourNeeded, this, [this] {
        guarded([this] {
            if (!Tags.isEmpty())
                colourDocument();
        });
    });

    auto* status = new QStatusBar(this);
    status->setObjectName(u"StatusBar1"_s);
    status->setFixedHeight(19);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(status);
        StatusPanels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        if (i < 2)
            StatusPanels[i]->setFixedWidth(100);
        status->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setAlignment(Qt::AlignCenter);
    // Beside the three panels, which it never replaces: where a command wrote its file.
    m_statusNote = new QLabel(status);
    m_statusNote->setObjectName(u"StatusNote"_s);
    m_statusNote->setMaximumWidth(320);
    // A click shows the whole note, which may be cut to fit.
    m_statusNote->setCursor(Qt::PointingHandCursor);
    m_statusNote->installEventFilter(this);
    status->addPermanentWidget(m_statusNote);
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(30000);
    connect(m_noteTimer, &QTimer::timeout, this, [this] { clearNote(); });
    setStatusBar(status);
    m_projects = new ProjectController(*this, this);
    m_retrieval = new RetrievalController(*this, *m_projects, this);
    m_search = new SearchController(*this, *m_projects, *m_retrieval, this);
    m_agreement = new AgreementController(*this, this);
    connect(m_projects, &ProjectController::projectChanging, m_agreement,
            &AgreementController::clear);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(u"OpenDialog1"_s);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile); // a typed name need not exist

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(u"SaveDialog1"_s);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    ExportDialog1 = new QFileDialog(this);
    ExportDialog1->setObjectName(u"ExportDialog1"_s);
    ExportDialog1->setAcceptMode(QFileDialog::AcceptSave);

    CodeListSaveDialog1 = new QFileDialog(this);
    CodeListSaveDialog1->setObjectName(u"CodeListSaveDialog1"_s);
    CodeListSaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

    FindDialog1 = new FindDialog(this);
    connect(FindDialog1, &FindDialog::find, this,
            [this] { guarded([this] { FindDialog1Find(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
}

void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AppError& error) {
        showMessage(MessageKind::Error, error.message());
    } catch (const std::bad_alloc&) {
        // What the handler built is freed by now, which leaves room for the message. The
        // command is the caption of the action or button that started it, where there is one.
        const QString command =
            sender() ? sender()->property("text").toString().remove(u'&') : QString();
        showMessage(MessageKind::Error, command.isEmpty()
                                            ? u"Out of memory while running this command"_s
                                            : u"Out of memory while running \"%1\""_s.arg(command));
    } catch (const std::exception& error) {
        showMessage(MessageKind::Error, QString::fromLocal8Bit(error.what()));
    }
}

QString TForm1::panelText(int panel) const {
    return StatusPanels[panel]->text();
}

void TForm1::setPanelText(int panel, const QString& text) {
    StatusPanels[panel]->setText(text);
}

bool TForm1::runDialog(QFileDialog& dialog) {
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

void TForm1::setStatusWord(const QString& word) {
    m_statusWord = word;
    setPanelText(0, word);
}

void TForm1::showDocumentState() {
    setPanelText(2, m_modified ? m_documentPath + u'*' : m_documentPath);
    noteOpenFiles();
    m_projects->documentShown();
}

void TForm1::rdtTextChange() {
    if (!m_modified) {
        m_modified = true;
        showDocumentState();
        showDocumentCommands(); // typed into a project's empty window: a document now
    }
    setStatusWord(u"Unsaved"_s);
    m_projects->documentEdited();
}

TForm1::SaveAnswer TForm1::askToSave() {
    // Whatever the editor's state: a recovered document is unsaved work before any code
    // list is loaded.
    if (!m_modified)
        return SaveAnswer::NothingToSave;
    switch (askQuestion(u"Save the file?"_s)) {
    case Answer::Yes:
        // Where the document came from, so the project and its counts see the coding.
        return saveToOwnFile(true) ? SaveAnswer::Saved : SaveAnswer::NotSaved;
    case Answer::No:
        return SaveAnswer::Discarded;
    case Answer::Closed:
        break;
    }
    return SaveAnswer::Kept;
}

bool TForm1::mayDiscardChanges() {
    switch (askToSave()) {
    case SaveAnswer::NothingToSave:
    case SaveAnswer::Saved:
    case SaveAnswer::Discarded:
        return true;
    case SaveAnswer::NotSaved:
    case SaveAnswer::Kept:
        break;
    }
    return false;
}

void TForm1::btnOpenClick() {
    if (!mayDiscardChanges())
        return;
    OpenDialog1->setWindowTitle(u"Open File"_s);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    OpenDialog1->setNameFilter(QString::fromUtf16(kDocumentFilter));
    if (runDialog(*OpenDialog1)) {
        const QString path = OpenDialog1->selectedFiles().value(0);
        m_lastOpenFolder = QFileInfo(path).absolutePath();
        openDocument(path);
    } else
        showOpenCommandDone();
}

void TForm1::openDocument(const QString& path) {
    // A file that cannot be read leaves the error box, not the half-done state below.
    guarded([this, &path] {
        // Looked at before reading: a write in between makes a later save ask, not lose it.
        const DiskState before = DiskState::stat(path);
        const OpenedDocument opened =
            LoadDocument(rdtText->rich(), path, NarrowCodePage::system(), *m_runner);
        m_diskState = DiskState::after(before, path);
        m_documentFormat = opened.format;
        m_textFormat = opened.format == SaveFormat::Rtf ? std::nullopt : opened.format;
        m_lineEnd = opened.lineEnd;
        m_fromBackup = false;
        if (!Tags.isEmpty() && coloursOnOpening(path))
            colourDocument();
        m_documentPath = path;
        // A format the program does not write (Word, OpenDocument) is unsaved work until it
        // is saved under a new name, by default as RTF beside the original.
        m_modified = !opened.format;
        if (!opened.format) {
            m_saveFilter = int(SaveFormat::Rtf) - 1;
            m_saveName = QFileInfo(officeCopyPath(path)).fileName();
        }
        m_changesGivenUp = false;
        showDocumentState();
        showOpenCommandDone();
        if (m_modified)
            setStatusWord(u"Unsaved"_s);
        // What an earlier document left out is no note of this one.
        if (m_documentNote)
            clearNote();
        if (!opened.note.isEmpty()) {
            // The file's name shows where the whole path would be cut.
            QString shown = opened.note;
            shown.replace(path, QFileInfo(path).fileName());
            showNote(opened.note, shown);
            m_documentNote = true;
        }
        tellOfOtherWindow(path, u"document"_s);
    });
}

void TForm1::noteOpenFiles() {
    if (!m_session)
        return;
    const QStringList files{m_documentPath, projectPath()};
    if (files == m_notedFiles)
        return;
    m_notedFiles = files;
    ::noteOpenFiles(*m_session, files);
}

void TForm1::tellOfOtherWindow(const QString& path, const QString& what) {
    if (!m_session)
        return;
    const std::optional<OtherWindow> other = windowWithOpen(*m_session, {path});
    if (!other)
        return;
    // Both windows may go on: a save that would replace what the other wrote asks first.
    showMessage(MessageKind::Plain,
                u"The %1 \u201C%2\u201D is open in another Tessmark window too (process %3). "
                u"What one window saves, the other does not see: before a save here replaces "
                u"a file that changed on disk since this window read it, Tessmark asks. To be "
                u"safe, work on it in one window only."_s.arg(what, QDir::toNativeSeparators(path),
                                                              QString::number(other->process)));
}

bool TForm1::changedOnDisk(const QString& path) const {
    return m_diskState && QDir::cleanPath(path) == QDir::cleanPath(m_documentPath) &&
           m_diskState->changedAt(path);
}

bool TForm1::mayReplaceOnDisk(const QString& path) {
    if (!changedOnDisk(path))
        return true;
    return askQuestion(u"\u201C%1\u201D has changed on disk since this window opened or saved "
                       u"it: another window or program has written it. Replace it with this "
                       u"window's document?"_s.arg(QDir::toNativeSeparators(path)),
                       Answer::No) == Answer::Yes;
}

void TForm1::colourDocument() {
    HighlightTags(Tags, rdtText->rich(), *m_runner);
    rdtText->view().setSelStart(0);
    rdtText->setFocus();
}

void TForm1::showOpenCommandDone() {
    btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    setStatusWord(u"Doc"_s);
    showDocumentCommands();
}

bool TForm1::awaitingDocument() const {
    return m_projects->isOpen() && m_documentPath.isEmpty() && !m_modified;
}

void TForm1::showDocumentCommands() {
    const bool waiting = awaitingDocument();
    if (m_projects->isOpen())
        btnLoadTag->setEnabled(true);
    if (!m_codeListPath.isEmpty()) { // the Code List command enabled them
        btnAutoTag->setEnabled(!waiting);
        setSaveEnabled(!waiting);
        m_pickCodeItem->setEnabled(!waiting); // it codes the open document's selection
    }
    for (QAction* item : std::as_const(m_documentItems))
        item->setEnabled(!waiting);
    // The click would report on the empty editor; the arrow's project items stay at hand.
    btnStat->setPopupMode(waiting ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    if (waiting && m_statusWord == u"Doc"_s)
        setStatusWord(QString());
}

void TForm1::addEditItems() {
    // After the code items, whose places in the menu are their entries' places in the table.
    PopMenu->addSeparator();
    PopMenu->addAction(m_removeCodingItem);
    PopMenu->addMenu(m_removeCodingMenu);
    PopMenu->addSeparator();
    PopMenu->addActions(m_clipboardItems);
    PopMenu->addSeparator();
    PopMenu->addAction(m_undoItem);
    PopMenu->addAction(m_redoItem);
    PopMenu->addSeparator();
    PopMenu->addAction(m_editCodeListItem);
}

void TForm1::btnLoadTagClick() {
    OpenDialog1->setWindowTitle(u"Load Code List"_s);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    // A caption that ends in its pattern is shown as it is, the pattern once.
    OpenDialog1->setNameFilter(u"Tagset File(*.ini)"_s);
    if (!runDialog(*OpenDialog1))
        return;
    const QString path = OpenDialog1->selectedFiles().value(0);
    m_lastOpenFolder = QFileInfo(path).absolutePath();
    loadCodeList(path);
}

void TForm1::loadCodeList(const QString& path, bool saved) {
    // A list that is missing or cannot be read is an error naming it, not an empty list; a
    // pipe or a device in its place (a folder too) is refused before it could keep the
    // window waiting.
    openRegularFile(path, u"code list"_s);
    const bool editorEnabledBefore = m_editorEnabled;
    m_editorEnabled = true;
    rdtText->setEnabled(m_editorEnabled);
    // Recolouring is no edit of the user's: only a "*" that it adds itself goes again.
    const bool modifiedBefore = m_modified;
    // The list is read whole before anything changes: a list that fails to load leaves the
    // one in use, its buttons and its menu as they were.
    auto reader = std::make_unique<IniReader>(path, NarrowCodePage::system());
    TTagArray loaded;
    QList<QIcon> images;
    LoadTagFile(*reader, loaded);
    // A transcript or a Word file chosen by a slip would empty the panel and become the
    // project's list: it is refused, and the window stays as it was. A list of separators
    // only is a code list still, its gaps shown.
    const bool separators = std::any_of(loaded.begin(), loaded.end(),
                                        [](const TTagInfo& tag) { return tag.isSeparator(); });
    if (!saved && !holdsCode(loaded) && !separators) {
        m_editorEnabled = editorEnabledBefore;
        rdtText->setEnabled(m_editorEnabled);
        throw AppError(noCodeMessage(path));
    }
    BuildTagImages(loaded, images);
    TagIni = std::move(reader);
    m_codeListPath = path;
    Tags = std::move(loaded);
    imglstTag = std::move(images);
    const TagAction action = [this](QObject* sender) {
        guarded([this, sender] { actionTagExecute(sender); });
    };
    BuildTagMenu(Tags, imglstTag, *PopMenu, action);
    addEditItems();
    BuildTagToolBar(Tags, imglstTag, *tbrTag, action);
    // A double-click on a code's button opens the editor at that code.
    for (QToolButton* code : tbrTag->findChildren<QToolButton*>())
        code->installEventFilter(this);
    m_editCodeListItem->setEnabled(true);
    m_pickCodeItem->setEnabled(!awaitingDocument());
    setPanelText(1, QFileInfo(path).fileName());
    colourDocument();
    Timer1->start();
    plTag->show();
    for (QToolButton* button : {btnAutoTag, btnSearch, btnStat})
        button->setEnabled(true);
    setSaveEnabled(true);
    btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    setStatusWord(u"Doc"_s);
    m_modified = modifiedBefore;
    showDocumentState();
    showDocumentCommands();
    m_retrieval->codeListLoaded();
    m_agreement->codeListLoaded();
    m_projects->codeListLoaded(path);
}

void TForm1::actionTagExecute(QObject* sender) {
    qsizetype i = -1;
    if (auto* button = qobject_cast<QToolButton*>(sender); button && button->parent() == tbrTag)
        i = tbrTag->layout()->indexOf(button);
    else
        i = codeEntryOf(sender); // a menu item, nested or not, or the code picker
    if (i < 0 || i >= Tags.size())
        return;
    TextView& view = rdtText->view();
    m_lastCodingButton = sender;
    m_lastCodingTime.start();
    m_modifiedBeforeCoding = m_modified;
    CodeSelection(view, Tags[i]);
}

void TForm1::addRemoveCodingItems() {
    m_removeCodingItem->setVisible(false);
    m_removeCodingMenu->menuAction()->setVisible(false);
    m_removeCodingMenu->clear();
    disconnect(m_removeCodingItem, &QAction::triggered, this, nullptr);
    if (Tags.isEmpty() || !m_editorEnabled)
        return;
    const RichText& rich = rdtText->rich();
    const QList<HoldingSegment> held =
        segmentsHolding(findTagPairs(Tags, rich.text()), rdtText->view().selStart(),
                        rdtText->view().selStart() + rdtText->view().selLength());
    if (held.isEmpty())
        return;
    const auto remove = [this](qsizetype code) {
        return [this, code] { guarded([this, code] { removeCodingClick(code); }); };
    };
    if (held.size() == 1) {
        m_removeCodingItem->setText(u"Remove Coding (%1)"_s.arg(Tags[held[0].code].Name));
        connect(m_removeCodingItem, &QAction::triggered, this, remove(held[0].code));
        m_removeCodingItem->setVisible(true);
        return;
    }
    // Several codes' segments hold the place: the user says which, innermost first.
    for (const HoldingSegment& segment : held) {
        QAction* item = m_removeCodingMenu->addAction(Tags[segment.code].Name);
        item->setObjectName(u"miRemoveCoding%1"_s.arg(segment.code));
        connect(item, &QAction::triggered, this, remove(segment.code));
    }
    m_removeCodingMenu->menuAction()->setVisible(true);
}

void TForm1::removeCodingClick(qsizetype code) {
    RichText& rich = rdtText->rich();
    const auto pairs = findTagPairs(Tags, rich.text());
    const QList<HoldingSegment> held =
        segmentsHolding(pairs, rdtText->view().selStart(),
                        rdtText->view().selStart() + rdtText->view().selLength());
    const auto chosen = std::find_if(held.begin(), held.end(),
                                     [code](const HoldingSegment& s) { return s.code == code; });
    if (chosen == held.end())
        return;
    // What highlighting would colour inside the segment once its tags are gone.
    QList<ColouredRange> others;
    for (size_t i = 0; i < pairs.size(); ++i) {
        for (const SegmentSpan& span : pairs[i]) {
            const bool removed = qsizetype(i) == code && span.tagged == chosen->span.tagged;
            if (!removed && span.tagged.from < chosen->span.tagged.to &&
                chosen->span.tagged.from < span.tagged.to)
                others.append({span, Tags[qsizetype(i)].Color});
        }
    }
    RemoveSegmentTags(rdtText->view(), chosen->span, others);
    rdtText->setFocus();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_statusNote) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_noteText.isEmpty()) {
            const QString note = m_noteText;
            showMessage(MessageKind::Plain, note);
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonDblClick || watched->parent() != tbrTag ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QMainWindow::eventFilter(watched, event);
    const qsizetype entry = tbrTag->layout()->indexOf(static_cast<QWidget*>(watched));
    guarded([this, watched, entry] {
        // The double-click's first click coded the selection; the user meant to edit the
        // code, so that coding is taken back.
        if (m_lastCodingButton == watched &&
            m_lastCodingTime.elapsed() <= QApplication::doubleClickInterval() &&
            rdtText->rich().canUndo()) {
            rdtText->rich().undo();
            m_modified = m_modifiedBeforeCoding;
            showDocumentState();
        }
        m_lastCodingButton = nullptr;
        if (!m_codeListPath.isEmpty())
            openCodeListEditor(CodeListFile::read(m_codeListPath, NarrowCodePage::system()),
                               m_codeListPath, entry);
    });
    return true; // no second click, which would code again
}

QMenu* TForm1::attachMenu(QToolButton* button, const QString& name) {
    auto* menu = new QMenu(button);
    menu->setObjectName(name);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    describeSplitButton(button);
    // The arrow takes part of the button: the caption must still show whole.
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    button->setFont(captionFont(button->text(), 13, 62 - arrow));
    return menu;
}

QAction* TForm1::addMenuItem(QMenu* menu, const QString& name, const QString& text,
                             void (TForm1::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TForm1::addCodeListMenu() {
    // The click stays Code List; the arrow holds it again, a new list and the editor.
    QMenu* menu = attachMenu(btnLoadTag, u"mnuCodeList"_s);
    addMenuItem(menu, u"miLoadCodeList"_s, u"Load Code List\u2026"_s, &TForm1::btnLoadTagClick);
    addMenuItem(menu, u"miNewCodeList"_s, u"New Code List\u2026"_s, &TForm1::newCodeListClick);
    m_editCodeListItem = addMenuItem(menu, u"miEditCodeList"_s, u"Edit Code List\u2026"_s,
                                     &TForm1::editCodeListClick);
    m_editCodeListItem->setEnabled(false); // until a list is loaded
    m_pickCodeItem =
        addMenuItem(menu, u"miPickCode"_s, u"Apply Code\u2026"_s, &TForm1::pickCodeClick);
    m_pickCodeItem->setShortcut(kPickCodeKeys);
    m_pickCodeItem->setShortcutContext(Qt::WindowShortcut);
    m_pickCodeItem->setEnabled(false); // until a list is loaded
    addAction(m_pickCodeItem);         // the shortcut works with the menu closed
}

void TForm1::pickCodeClick() {
    if (Tags.isEmpty() || !m_editorEnabled)
        return;
    auto* picker = new CodePicker(Tags, imglstTag, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &CodePicker::codeChosen, this,
            [this, picker] { guarded([this, picker] { actionTagExecute(picker); }); });
    picker->open();
}

void TForm1::newCodeListClick() {
    openCodeListEditor(CodeListFile(NarrowCodePage::system()), QString(), 0);
}

void TForm1::editCodeListClick() {
    if (m_codeListPath.isEmpty())
        return;
    openCodeListEditor(CodeListFile::read(m_codeListPath, NarrowCodePage::system()), m_codeListPath,
                       0);
}

void TForm1::openCodeListEditor(CodeListFile file, const QString& path, qsizetype entry) {
    CodeListEditor editor(std::move(file), path, this);
    editor.setPathChooser([this, &editor] { return chooseCodeListPath(editor.path()); });
    if (m_editorEnabled)
        editor.setDocumentText(rdtText->rich().text());
    editor.selectEntry(entry);
    connect(&editor, &CodeListEditor::saved, this,
            [this, &editor](const QString& saved, const QList<TagRename>& renames) {
                guarded([&] { codeListSaved(editor, saved, renames); });
            });
    connect(&editor, &CodeListEditor::matchChosen, this, [this](qsizetype start, qsizetype length) {
        rdtText->view().setSelStart(start);
        rdtText->view().setSelLength(length);
        rdtText->ensureCursorVisible();
    });
    if (editorRunner())
        editorRunner()(editor);
    else
        editor.exec();
}

void TForm1::codeListSaved(CodeListEditor& editor, const QString& path,
                           const QList<TagRename>& renames) {
    RichText& rich = rdtText->rich();
    if (m_editorEnabled && !renames.isEmpty()) {
        const qsizetype places = findTagRenames(rich.text(), renames).size();
        if (places > 0 &&
            askQuestion(u"The document holds %1 of the tags you changed. Change them there "
                        u"too, so that coded segments keep their codes?"_s.arg(
                            places == 1 ? u"one"_s : QString::number(places))) == Answer::Yes) {
            renameTagsInDocument(rich, renames);
            editor.setDocumentText(rich.text());
        }
    }
    loadCodeList(path, true);
}

QString TForm1::chooseCodeListPath(const QString& current) {
    CodeListSaveDialog1->setWindowTitle(u"Save Code List"_s);
    CodeListSaveDialog1->setNameFilter(u"Tagset File(*.ini)"_s);
    CodeListSaveDialog1->setDefaultSuffix(u"ini"_s);
    // A new list starts beside the work: the project's folder, else the document's, else
    // where the open dialogs start (never the folder of an installed program).
    const QString work = m_projects->isOpen() ? projectPath() : m_documentPath;
    CodeListSaveDialog1->setDirectory(!current.isEmpty() ? folderPart(current)
                                      : !work.isEmpty()  ? QFileInfo(work).absolutePath()
                                                         : startFolder(m_lastOpenFolder));
    CodeListSaveDialog1->selectFile(current.isEmpty() ? u"codes.ini"_s
                                                      : QFileInfo(current).fileName());
    if (!runDialog(*CodeListSaveDialog1))
        return {};
    return EnsureExtension(CodeListSaveDialog1->selectedFiles().value(0), u".ini"_s);
}

void TForm1::btnAboutClick() {
    auto* about = new TfrmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    guarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TForm1::FormCloseQuery() {
    switch (askToSave()) {
    case SaveAnswer::NothingToSave:
        return true;
    case SaveAnswer::Discarded:
        m_changesGivenUp = true;
        return true;
    case SaveAnswer::Saved:
    case SaveAnswer::NotSaved:
    case SaveAnswer::Kept:
        break; // after Save the window stays open; the user closes again
    }
    return false;
}

QString TForm1::backupPath(int slot) {
    return programDataPath(windowFileName(u"backup.tmp"_s, slot));
}

QString TForm1::backupSourcePath(int slot) {
    return programDataPath(windowFileName(u"backup.source"_s, slot));
}

QString TForm1::backupCodeListPath(int slot) {
    return programDataPath(windowFileName(u"backup.codelist"_s, slot));
}

namespace {

// The UTF-8 text of the file at `path`, or nothing when there is none.
QString readNote(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void removeBackup(int slot) {
    for (const QString& path : {TForm1::backupPath(slot), TForm1::backupSourcePath(slot),
                                TForm1::backupCodeListPath(slot)})
        QFile::remove(path);
}

} // namespace

bool TForm1::offerRecovery(const QDateTime& lastCleanEnd) {
    const QFileInfo backup(backupPath(m_slot));
    if (!backup.isFile() || (lastCleanEnd.isValid() && backup.lastModified() <= lastCleanEnd))
        return false;
    const QString when = QLocale().toString(backup.lastModified(), QLocale::ShortFormat);
    const QString source = readNote(backupSourcePath(m_slot));
    const QString question = source.isEmpty()
                                 ? u"Recover the unsaved document from %1?"_s.arg(when)
                                 : u"Recover the unsaved document \u201C%1\u201D from %2?"_s.arg(
                                       QFileInfo(source).fileName(), when);
    switch (askQuestion(question)) {
    case Answer::Yes:
        break;
    case Answer::No:
        removeBackup(m_slot);
        return false;
    case Answer::Closed:
        return false; // undecided: the next start asks again
    }
    bool recovered = false;
    guarded([this, &recovered, &source] {
        LoadDocument(rdtText->rich(), backupPath(m_slot), NarrowCodePage::system(), *m_runner);
        m_documentPath = source;
        // Not saved anywhere yet: closing and opening ask first, and Quick Save asks where.
        m_modified = true;
        m_changesGivenUp = false;
        m_documentFormat.reset();
        m_diskState.reset();
        offerFormatOf(source);
        showDocumentState();
        showOpenCommandDone();
        setSaveEnabled(true);
        recovered = true;
    });
    // The window as the user left it: with the code list that was loaded then.
    if (const QString codeList = readNote(backupCodeListPath(m_slot));
        recovered && !codeList.isEmpty())
        guarded([this, &codeList] { loadCodeList(codeList); });
    if (recovered && !source.isEmpty())
        tellOfOtherWindow(source, u"document"_s);
    return recovered;
}

void TForm1::adoptSession(std::unique_ptr<SessionRecord> session) {
    if (m_session)
        ::noteOpenFiles(*m_session, {});
    m_session = std::move(session);
    m_slot = m_session ? m_session->slot() : 0;
    m_notedFiles.clear();
    noteOpenFiles();
}

void TForm1::endSession() {
    if (!m_session)
        return;
    if (workDecided())
        m_session->endCleanly();
    else
        ::noteOpenFiles(*m_session, {});
    m_session.reset();
}

void TForm1::offerKeptCopies(const QDateTime& lastCleanEnd) {
    for (const KeptCopy& kept : keptCopies()) {
        if (lastCleanEnd.isValid() && kept.when <= lastCleanEnd)
            continue;
        const QString question =
            u"Tessmark was writing \u201C%1\u201D in place when it stopped, so the file may be "
            u"cut short. A copy of it as it was before is kept at \u201C%2\u201D. Write the "
            u"copy back over the file?"_s.arg(QDir::toNativeSeparators(kept.original),
                                              QDir::toNativeSeparators(kept.copy));
        if (askQuestion(question) == Answer::Yes)
            guarded([&kept] { restoreKeptCopy(kept); });
    }
}

void TForm1::btnSaveAsClick() {
    saveDocumentAs();
}

namespace {

// The place of `format` among the save dialog's filters; UTF-8 is the fourth, shown for a
// document read as UTF-8.
int filterIndex(SaveFormat format) {
    switch (format) {
    case SaveFormat::Rtf:
    case SaveFormat::UnicodeText:
    case SaveFormat::AnsiText:
        return int(format) - 1;
    case SaveFormat::Utf8Text:
    case SaveFormat::Utf8TextWithSignature:
        return 3;
    }
    return 0;
}

bool isUtf8(std::optional<SaveFormat> format) {
    return format == SaveFormat::Utf8Text || format == SaveFormat::Utf8TextWithSignature;
}

} // namespace

void TForm1::quickSaveClick() {
    saveToOwnFile(false);
}

QString TForm1::officeCopyPath(const QString& path) {
    const QFileInfo office(path);
    return office.dir().filePath(office.completeBaseName() + u".rtf"_s);
}

bool TForm1::saveToOwnFile(bool copyBeside) {
    if (m_documentPath.isEmpty() || m_fromBackup)
        return saveDocumentAs();
    if (!m_documentFormat) {
        // A Word or OpenDocument file is never written: its coding goes to the RTF copy
        // beside it, unless a file is there already, which the dialog asks about.
        const QString copy = officeCopyPath(m_documentPath);
        if (!copyBeside || !opensAsWordDocument(m_documentPath) || QFileInfo::exists(copy))
            return saveDocumentAs();
        return writeDocument(copy, SaveFormat::Rtf);
    }
    // A character the code page lacks would be lost without a word: the user chooses a
    // format that keeps it.
    if (*m_documentFormat == SaveFormat::AnsiText &&
        !narrowHoldsAll(rdtText->rich().text(), NarrowCodePage::system())) {
        showMessage(MessageKind::Plain,
                    u"The document holds characters that ANSI text cannot keep. Choose a "
                    u"format that keeps them."_s);
        return saveDocumentAs();
    }
    return writeDocument(m_documentPath, *m_documentFormat);
}

void TForm1::offerFormatOf(const QString& source) {
    m_fromBackup = true;
    m_textFormat.reset();
    m_lineEnd = LineEnd::CrLf;
    if (source.isEmpty())
        return;
    if (opensAsWordDocument(source)) {
        m_saveFilter = filterIndex(SaveFormat::Rtf);
        m_saveName = QFileInfo(officeCopyPath(source)).fileName();
        return;
    }
    // The backup is RTF whatever the file was: the file itself says what it was.
    const std::optional<OpenedDocument> had = documentFormatOf(source, NarrowCodePage::system());
    if (!had || !had->format)
        return;
    m_saveFilter = filterIndex(*had->format);
    m_saveName = QFileInfo(source).fileName();
    m_lineEnd = had->lineEnd;
    if (*had->format != SaveFormat::Rtf)
        m_textFormat = had->format;
}

void TForm1::setSaveEnabled(bool enabled) {
    btnSaveAs->setEnabled(enabled);
    m_quickSaveItem->setEnabled(enabled);
}

void TForm1::addSaveMenu() {
    // The click stays Save with its dialog; the arrow holds it again and Quick Save.
    QMenu* menu = attachMenu(btnSaveAs, u"mnuSave"_s);
    addMenuItem(menu, u"miSaveAs"_s, u"Save As\u2026"_s, &TForm1::btnSaveAsClick);
    m_quickSaveItem = addMenuItem(menu, u"miQuickSave"_s, u"Quick Save"_s, &TForm1::quickSaveClick);
    m_quickSaveItem->setShortcut(QKeySequence::Save);
    m_quickSaveItem->setShortcutContext(Qt::WindowShortcut);
    addAction(m_quickSaveItem); // Ctrl+S works with the menu closed
}

bool TForm1::saveDocumentAs() {
    SaveDialog1->setDirectory(folderPart(m_documentPath));
    // Each caption ends in its pattern, which the dialog then shows once.
    const QStringList filters{u"Rich Text Format (*.rtf)"_s, u"Unicode Text Format (*.txt)"_s,
                              u"ANSI Text Format (*.txt)"_s};
    QStringList shown = filters;
    // A document read as UTF-8 can be saved so again, with or without its signature as read.
    if (isUtf8(m_textFormat))
        shown.append(u"UTF-8 Text Format (*.txt)"_s);
    SaveDialog1->setNameFilters(shown);
    SaveDialog1->selectNameFilter(shown.value(m_saveFilter, shown.first()));
    if (!m_saveName.isEmpty())
        SaveDialog1->selectFile(m_saveName);
    if (!runDialog(*SaveDialog1))
        return false;
    const QString chosen = SaveDialog1->selectedFiles().value(0);
    SaveFormat format = chosenSaveFormat(filters, SaveDialog1->selectedNameFilter(), chosen);
    if (shown.size() > filters.size() && SaveDialog1->selectedNameFilter() == shown.last())
        format = *m_textFormat;
    // A name typed with the other format's extension keeps it and takes that format.
    const SaveFormat textFormat =
        m_textFormat && (m_textFormat != SaveFormat::AnsiText ||
                         narrowHoldsAll(rdtText->rich().text(), NarrowCodePage::system()))
            ? *m_textFormat
            : SaveFormat::UnicodeText;
    format = typedSaveFormat(format, chosen, textFormat);
    m_saveFilter = filterIndex(format);
    m_saveName = QFileInfo(chosen).fileName();
    const QString path = EnsureExtension(chosen, format == SaveFormat::Rtf ? u".rtf"_s : u".txt"_s);
    // The dialog does not ask itself: the name it saw may still gain an extension here. The
    // document's own file changed by another asks that instead, as any save does.
    if (QFileInfo::exists(path) && !changedOnDisk(path) &&
        askQuestion(u"\u201C%1\u201D already exists. Replace it?"_s.arg(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))) != Answer::Yes)
        return false;
    return writeDocument(path, format);
}

bool TForm1::writeDocument(const QString& path, SaveFormat format) {
    if (!mayReplaceOnDisk(path))
        return false;
    bool written = false;
    guarded([&] {
        writeDocumentFile(rdtText->rich(), path, format, NarrowCodePage::system(), *m_runner,
                          m_lineEnd);
        written = true;
    });
    if (!written)
        return false;
    setStatusWord(u"Saved"_s);
    removeBackup(m_slot);
    m_diskState = DiskState::of(path);
    const QString before = m_documentPath;
    // A Word or OpenDocument document has no format: it was never written.
    const bool officeCopy =
        !m_documentFormat && opensAsWordDocument(before) &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(officeCopyPath(before)).absoluteFilePath();
    m_documentPath = path;
    m_documentFormat = format;
    if (format != SaveFormat::Rtf)
        m_textFormat = format;
    m_fromBackup = false;
    m_modified = false;
    if (officeCopy)
        m_projects->replaceDocument(before, path);
    showDocumentState();
    m_projects->countDocuments(); // its counts may have changed
    return true;
}

void TForm1::Timer1Timer() {
    // Nothing unsaved is nothing to recover: a backup kept then would bring a question about
    // saved work after a crash.
    if (!m_modified) {
        removeBackup(m_slot);
        return;
    }
    if (rdtText->rich().isBlank())
        return;
    const QString before = m_statusWord;
    setStatusWord(u"backup"_s);
    // The tick runs every 30 seconds: a failure is no message box, but the note on the status
    // line says it, and an older backup stays whole.
    QString failure;
    const bool written = SaveDocument(rdtText->rich(), backupPath(m_slot), SaveFormat::Rtf,
                                      NarrowCodePage::system(), &failure, *m_runner);
    if (written) {
        // What the backup was made of, for recovery after a crash. A note naming another
        // document must not stay beside this backup: recovery would give it the wrong path.
        const QList<std::pair<QString, QString>> notes = {
            {backupSourcePath(m_slot), m_documentPath},
            {backupCodeListPath(m_slot), m_codeListPath}};
        for (const auto& [path, value] : notes) {
            if (QFileInfo::exists(path) && readNote(path) == value)
                continue;
            try {
                writeFileAtomically(path, value.toUtf8());
            } catch (const AppError& error) {
                QFile::remove(path);
                if (failure.isEmpty())
                    failure = error.message();
            }
        }
    }
    setStatusWord(written ? QString() : before);
    if (failure.isEmpty())
        return;
    showNote(written ? u"The backup was written without the name of its document: %1"_s.arg(failure)
                     : u"No backup: %1"_s.arg(failure));
}

void TForm1::btnSearchClick() {
    // The editor's offset in the window's client area plus 100, from the client area's place
    // on the screen, so the dialog opens over the window wherever the window is.
    const QPoint offset = mapToGlobal(rdtText->mapTo(this, QPoint(0, 0)) + QPoint(100, 100));
    if (offset != findDialogPosition) {
        findDialogPosition = offset;
        if (FindDialog1->isVisible())
            FindDialog1->setPosition(offset);
    }
    if (!FindDialog1->isVisible())
        FindDialog1->setPosition(findDialogPosition);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TForm1::FindDialog1Find() {
    RichText& rich = rdtText->rich();
    const qsizetype start = rdtText->view().selLength() != 0
                                ? rdtText->view().selStart() + rdtText->view().selLength()
                                : 0;
    const QString what = FindDialog1->findText();
    const qsizetype found = rich.find(what, start, rich.textLength() - start,
                                      FindDialog1->matchCase(), FindDialog1->wholeWord());
    if (found < 0)
        return;
    rdtText->setFocus();
    rdtText->view().setSelStart(found);
    rdtText->view().setSelLength(what.size());
}

void TForm1::btnAutoTagClick() {
    const WindowDisabled disabled(this);
    const BusyIndicator busy(statusBar());
    const qsizetype skipped = AutoCodeText(Tags, rdtText->rich(), *m_runner);
    if (!Tags.isEmpty())
        colourDocument();
    btnStat->setEnabled(true);
    if (skipped > 0)
        showNote(u"Auto Code skipped %1 (no text, or half a line break)"_s.arg(
            countText(skipped, u"empty match"_s, u"empty matches"_s)));
}

void TForm1::addExportMenu() {
    // The click stays the report; the arrow holds the report again and the exports.
    QMenu* menu = attachMenu(btnStat, u"mnuStat"_s);
    m_documentItems.append(
        addMenuItem(menu, u"miStatReport"_s, u"Statistics Report"_s, &TForm1::btnStatClick));
    // Each report is written where the program keeps its files and overwritten the next
    // time; its Save As writes one to keep, where the user chooses.
    m_documentItems.append(addMenuItem(menu, u"miSaveStatReport"_s,
                                       u"Save Statistics Report As\u2026"_s,
                                       &TForm1::saveStatisticsReportClick));
    m_projectItems.append(addMenuItem(menu, u"miProjectStatReport"_s,
                                      u"Project Statistics Report"_s,
                                      &TForm1::projectStatisticsClick));
    m_projectItems.append(addMenuItem(menu, u"miSaveProjectStatReport"_s,
                                      u"Save Project Statistics Report As\u2026"_s,
                                      &TForm1::saveProjectStatisticsClick));
    m_documentItems.append(addMenuItem(menu, u"miCodeTreeReport"_s, u"Code Tree Report"_s,
                                       &TForm1::codeTreeReportClick));
    m_documentItems.append(addMenuItem(menu, u"miSaveCodeTreeReport"_s,
                                       u"Save Code Tree Report As\u2026"_s,
                                       &TForm1::saveCodeTreeReportClick));
    m_documentItems.append(addMenuItem(menu, u"miCompareCoding"_s, u"Compare Coding\u2026"_s,
                                       &TForm1::compareCodingClick));
    m_documentItems.append(addMenuItem(menu, u"miMergeCoding"_s, u"Merge Coding From\u2026"_s,
                                       &TForm1::mergeCodingClick));
    menu->addSeparator();
    m_documentItems.append(addMenuItem(menu, u"miExportSegments"_s,
                                       u"Export Segments (CSV)\u2026"_s,
                                       &TForm1::exportSegmentsClick));
    addMenuItem(menu, u"miExportProject"_s, u"Export REFI-QDA Project\u2026"_s,
                &TForm1::exportProjectClick);
}

QString TForm1::chooseExportFile(const QString& filter, const QString& extension) {
    ExportDialog1->setWindowTitle(u"Export"_s);
    ExportDialog1->setNameFilter(filter);
    ExportDialog1->setDefaultSuffix(extension.mid(1));
    // Named after the project while one is open, else after the document.
    const QString named = m_projects->isOpen() ? projectPath() : m_documentPath;
    const QFileInfo source(named);
    ExportDialog1->setDirectory(named.isEmpty() ? QDir::homePath() : source.path());
    ExportDialog1->selectFile((named.isEmpty() ? u"Untitled"_s : source.completeBaseName()) +
                              extension);
    if (!runDialog(*ExportDialog1))
        return {};
    return EnsureExtension(ExportDialog1->selectedFiles().value(0), extension);
}

void TForm1::exportSegmentsClick() {
    const QString path = chooseExportFile(u"Comma-separated values (*.csv)"_s, u".csv"_s);
    if (path.isEmpty())
        return;
    exportSegmentsCsv(Tags, m_documentPath, rdtText->rich().text(), path, *m_runner);
    showNote(u"Segments written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void TForm1::exportProjectClick() {
    const QString path = chooseExportFile(u"REFI-QDA Project (*.qdpx)"_s, u".qdpx"_s);
    if (path.isEmpty())
        return;
    if (m_projects->isOpen()) {
        m_projects->exportDocuments(path);
        return;
    }
    exportRefiQdaProject(Tags, m_documentPath, rdtText->rich().text(), path, *m_runner,
                         m_projects->openDocumentMemo());
    showNote(u"Project written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void TForm1::showNote(const QString& note, const QString& shown) {
    // Shortened in the middle, so the start ("Report written to") and the file's name show;
    // the whole note is in the tooltip, and a click shows it.
    m_statusNote->setText(m_statusNote->fontMetrics().elidedText(
        shown.isEmpty() ? note : shown, Qt::ElideMiddle, m_statusNote->maximumWidth()));
    m_statusNote->setToolTip(note);
    m_noteText = note;
    m_documentNote = false;
    m_noteTimer->start();
}

void TForm1::clearNote() {
    m_noteTimer->stop();
    m_statusNote->clear();
    m_statusNote->setToolTip(QString());
    m_noteText.clear();
    m_documentNote = false;
}

void TForm1::btnStatClick() {
    writeStatisticsReport(programDataPath(reportFileName()));
}

QString TForm1::chooseReportPath(const QString& counted, const QString& kind) {
    // Named after what it counts (the project, or the document), in its folder.
    const QFileInfo where(counted);
    ExportDialog1->setNameFilter(u"Web page (*.htm)"_s);
    ExportDialog1->setDefaultSuffix(u"htm"_s);
    ExportDialog1->setDirectory(counted.isEmpty() ? QDir::homePath() : where.path());
    ExportDialog1->selectFile((counted.isEmpty() ? u"Untitled"_s : where.completeBaseName()) +
                              u'-' + kind + u".htm"_s);
    if (!runDialog(*ExportDialog1))
        return {};
    return EnsureExtension(ExportDialog1->selectedFiles().value(0), u".htm"_s);
}

void TForm1::saveStatisticsReportClick() {
    if (const QString path = chooseReportPath(m_documentPath, u"statistics"_s); !path.isEmpty())
        writeStatisticsReport(path);
}

void TForm1::saveCodeTreeReportClick() {
    if (const QString path = chooseReportPath(m_documentPath, u"codetree"_s); !path.isEmpty())
        writeCodeTreeReportTo(path);
}

void TForm1::writeStatisticsReport(const QString& report) {
    QElapsedTimer ticks;
    ticks.start();
    const WindowDisabled disabled(this);
    bool written = false;
    {
        const BusyIndicator busy(statusBar());
        // Counted on a thread of its own from copies, so the window repaints meanwhile.
        const QStringList texts{rdtText->rich().text()};
        const TTagArray table = Tags;
        const QString templatePath = reportTemplatePath();
        m_runner->beside([&] {
            ComputeStatistics(table, texts, Stats);
            written = WriteReport(Stats, templatePath, report, NarrowCodePage::system());
        });
    }
    if (!written) {
        showMessage(MessageKind::Plain, u"Failed!"_s);
        return;
    }
    showNote(u"Report written to %1"_s.arg(QDir::toNativeSeparators(report)));
    showMessage(MessageKind::Plain, elapsedMessage(ticks.elapsed()));
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

void TForm1::codeTreeReportClick() {
    writeCodeTreeReportTo(programDataPath(u"codetree.htm"_s));
}

void TForm1::writeCodeTreeReportTo(const QString& report) {
    const WindowDisabled disabled(this);
    // The counts are the open document's, as the editor holds it: the page says which.
    QString counted = m_documentPath.isEmpty()
                          ? u"Counted in the open document, which has no file yet"_s
                          : u"Counted in %1"_s.arg(QFileInfo(m_documentPath).fileName());
    if (m_modified)
        counted += u", with its unsaved changes"_s;
    {
        const BusyIndicator busy(statusBar());
        const QStringList texts{rdtText->rich().text()};
        const TTagArray table = Tags;
        const QString title = m_codeListPath.isEmpty()
                                  ? u"Code tree"_s
                                  : u"Code tree of %1"_s.arg(QFileInfo(m_codeListPath).fileName());
        m_runner->beside([&] {
            TStatArray stats;
            ComputeStatistics(table, texts, stats);
            AtomicFileWriter file(report);
            writeCodeTreeReport(file.device(), table, stats, title, counted);
            file.commit();
        });
    }
    showNote(u"Code tree written to %1"_s.arg(QDir::toNativeSeparators(report)));
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

void TForm1::FormClose() {
    m_projects->writeMemo(); // a memo typed just before closing
    // A window closed while others of the program stay open writes no more backups.
    Timer1->stop();
    if (m_session)
        ::noteOpenFiles(*m_session, {});
    m_notedFiles.clear();
    TagIni.reset();
    Tags.clear();
    Stats.clear();
}

// The window's features: their commands, what the window hands them (see WindowHost), and
// the work they run beside it.

void TForm1::addProjectMenu() {
    // The click stays Open File; the arrow holds the project's commands.
    QMenu* menu = attachMenu(btnOpen, u"mnuOpen"_s);
    addMenuItem(menu, u"miOpenFile"_s, u"Open File\u2026"_s, &TForm1::btnOpenClick);
    menu->addSeparator();
    addMenuItem(menu, u"miNewProject"_s, u"New Project\u2026"_s, &TForm1::newProjectClick);
    addMenuItem(menu, u"miOpenProject"_s, u"Open Project\u2026"_s, &TForm1::openProjectClick);
    QMenu* recent = menu->addMenu(u"Recent Projects"_s);
    recent->setObjectName(u"mnuRecentProjects"_s);
    connect(recent, &QMenu::aboutToShow, this,
            [this, recent] { m_projects->fillRecentProjects(*recent); });
    menu->addSeparator();
    m_projectItems.append(addMenuItem(menu, u"miAddDocuments"_s, u"Add Documents\u2026"_s,
                                      &TForm1::addDocumentsClick));
    m_projectItems.append(addMenuItem(menu, u"miRemoveFromProject"_s, u"Remove from Project"_s,
                                      &TForm1::removeFromProjectClick));
    m_projectItems.append(
        addMenuItem(menu, u"miCloseProject"_s, u"Close Project"_s, &TForm1::closeProjectClick));
    menu->addSeparator();
    m_projectItems.append(addMenuItem(menu, u"miRetrieve"_s, u"Retrieve Coded Segments\u2026"_s,
                                      &TForm1::retrieveClick));
    m_projectItems.append(addMenuItem(menu, u"miFindInProject"_s, u"Find in Project\u2026"_s,
                                      &TForm1::findInProjectClick));
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(false);
}

void TForm1::startBeside(BackgroundWork& work, const QString& command,
                         std::function<void()> stopped) {
    // The error box names the command by the caption of what sent the error.
    work.setProperty("text", command);
    connect(&work, &BackgroundWork::failed, this,
            [this, stopped = std::move(stopped)](const std::exception_ptr& failure) {
                if (stopped)
                    stopped();
                guarded([&failure] { std::rethrow_exception(failure); });
            });
    work.start();
}

void TForm1::openFromProject(const QString& path) {
    // The open document stays as the editor has it, edits and all: retrieval and search read
    // it from there. Any other opens through the Open command's own path, its question first,
    // so that no edit is lost by switching.
    if (QDir::cleanPath(path) == QDir::cleanPath(m_documentPath))
        return;
    if (!mayDiscardChanges())
        return;
    m_lastOpenFolder = QFileInfo(path).absolutePath();
    openDocument(path);
}

void TForm1::openFileArgument(const QString& path) {
    if (QFileInfo(path).suffix().compare(QString::fromUtf16(Project::kExtension),
                                         Qt::CaseInsensitive) == 0)
        guarded([this, &path] { openProject(path); });
    else
        openDocument(path);
}

bool TForm1::endBackgroundWork(QDeadlineTimer deadline) {
    // All at once, so that they end side by side.
    m_projects->cancelWork();
    m_retrieval->cancelWork();
    m_search->cancelWork();
    m_projects->dropWork();
    m_retrieval->dropWork();
    m_search->dropWork();
    return BackgroundWork::leftoversEnded(deadline);
}

void TForm1::newProjectClick() {
    m_projects->newProjectClick();
}

void TForm1::openProjectClick() {
    m_projects->openProjectClick();
}

void TForm1::addDocumentsClick() {
    m_projects->addDocumentsClick();
}

void TForm1::removeFromProjectClick() {
    m_projects->removeFromProjectClick();
}

void TForm1::closeProjectClick() {
    m_projects->closeProjectClick();
}

void TForm1::retrieveClick() {
    m_retrieval->retrieveClick();
}

void TForm1::findInProjectClick() {
    m_search->findInProjectClick();
}

void TForm1::projectStatisticsClick() {
    m_projects->projectStatisticsClick();
}

void TForm1::saveProjectStatisticsClick() {
    m_projects->saveProjectStatisticsClick();
}

void TForm1::compareCodingClick() {
    m_agreement->compareCodingClick();
}

void TForm1::mergeCodingClick() {
    m_agreement->mergeCodingClick();
}

void TForm1::openProject(const QString& path) {
    m_projects->openProject(path);
}

void TForm1::addToProject(const QStringList& paths) {
    m_projects->addToProject(paths);
}

void TForm1::keepSizeForFirstProject() {
    m_projects->keepSizeForFirstProject();
}

QString TForm1::projectPath() const {
    return m_projects->path();
}

ProjectPane* TForm1::projectPane() const {
    return m_projects->pane();
}

RetrievalPane* TForm1::retrievalPane() const {
    return m_retrieval->pane();
}

SearchPane* TForm1::searchPane() const {
    return m_search->pane();
}

AgreementPane* TForm1::agreementPane() const {
    return m_agreement->pane();
}

void TForm1::addDock(QDockWidget* dock, Qt::DockWidgetArea area, QDockWidget* tabbedWith) {
    addDockWidget(area, dock);
    if (tabbedWith)
        tabifyDockWidget(tabbedWith, dock);
}

QString TForm1::documentText() const {
    return rdtText->rich().text();
}

quint64 TForm1::documentRevision() const {
    return rdtText->rich().textRevision();
}

RichText& TForm1::documentRich() {
    return rdtText->rich();
}

void TForm1::selectRange(qsizetype start, qsizetype length) {
    rdtText->view().setSelStart(start);
    rdtText->view().setSelLength(length);
    rdtText->ensureCursorVisible();
}

void TForm1::guarded(const QString& command, const std::function<void()>& handler) {
    Q_UNUSED(command); // the error box names a command by its sender's caption
    guarded(handler);
}

QStringList TForm1::chooseFilesToOpen(const QString& title, const QString& filter,
                                      QFileDialog::FileMode mode, bool rememberFolder) {
    OpenDialog1->setWindowTitle(title);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    OpenDialog1->setNameFilter(filter);
    OpenDialog1->setFileMode(mode);
    const bool chosen = runDialog(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    if (!chosen)
        return {};
    const QStringList paths = OpenDialog1->selectedFiles();
    if (rememberFolder && !paths.isEmpty())
        m_lastOpenFolder = QFileInfo(paths.first()).absolutePath();
    return paths;
}

QString TForm1::chooseNewFile(const QString& title, const QString& filter, const QString& suffix,
                              const QString& proposed) {
    ExportDialog1->setWindowTitle(title);
    ExportDialog1->setNameFilter(filter);
    ExportDialog1->setDefaultSuffix(suffix);
    ExportDialog1->setDirectory(startFolder(m_lastOpenFolder));
    ExportDialog1->selectFile(proposed);
    if (!runDialog(*ExportDialog1))
        return {};
    return ExportDialog1->selectedFiles().value(0);
}

void TForm1::projectChanged(const QString& opened) {
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(!opened.isEmpty());
    if (opened.isEmpty())
        btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    showDocumentCommands();
    noteOpenFiles();
}
