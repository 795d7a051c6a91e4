#include "app/mainwindow.h"

#include "app/about.h"
#include "app/agreement/agreementcontroller.h"
#include "app/busyindicator.h"
#include "app/codelist/codelistsession.h"
#include "app/codelisteditor.h"
#include "app/codepicker.h"
#include "app/codeviews.h"
#include "app/coding/codingcontroller.h"
#include "app/counttext.h"
#include "app/document/documentsession.h"
#include "app/editormenu.h"
#include "app/filechooser.h"
#include "app/finddialog.h"
#include "app/flowlayout.h"
#include "app/project/projectcontroller.h"
#include "app/project/retrievalcontroller.h"
#include "app/project/searchcontroller.h"
#include "app/prompts.h"
#include "app/reports/reportscontroller.h"
#include "app/richeditor.h"
#include "app/savepaths.h"
#include "app/session.h"
#include "app/splitbuttonaccess.h"
#include "app/statusline.h"
#include "app/windowrunner.h"
#include "codelist/codelistfile.h"
#include "codelist/loadtagfile.h"
#include "files/opendocument.h"
#include "files/savedocument.h"
#include "highlight/autocodetext.h"
#include "highlight/highlight.h"
#include "project/projectfile.h"
#include "segments/codeddocument.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textfile.h"
#include "text/version.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The prompts of a window handed none: the real dialogs.
const WindowPrompts& realPrompts() {
    static const WindowPrompts prompts;
    return prompts;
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

TForm1::TForm1(const WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts ? prompts : &realPrompts()),
      m_runner(std::make_unique<WindowRunner>()), m_codes(new CodeListSession(this)) {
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
        connect(button, &QToolButton::clicked, this, [this, caption, handler] {
            guarded(caption, [this, handler] { (this->*handler)(); });
        });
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
    rdtText->setEnabled(m_codes->isLoaded());
    m_document = new DocumentSession(rdtText->rich(), *m_runner, this);
    // The status line's file panels follow the sessions.
    connect(m_document, &DocumentSession::changed, this, [this] {
        m_status->setPanelText(2, m_document->isModified() ? m_document->path() + u'*'
                                                           : m_document->path());
    });
    connect(m_codes, &CodeListSession::loaded, this,
            [this](const QString& path) { m_status->setPanelText(1, QFileInfo(path).fileName()); });
    rdtText->setContextMenuPolicy(Qt::CustomContextMenu);
    Splitter1->addWidget(plTag);
    Splitter1->addWidget(rdtText);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({48, 400});
    setCentralWidget(central);

    PopMenu = new EditorMenu(
        *rdtText, m_editCodeListItem,
        [this](const QString& command, const std::function<void()>& handler) {
            guarded(command, handler);
        },
        this);
    m_coding = new CodingController(*this, *rdtText, *PopMenu, *m_document, *m_codes, this);
    connect(rdtText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!PopMenu->isEmpty())
            PopMenu->popup(rdtText->viewport()->mapToGlobal(at));
    });
    // Typing, recolouring and the backup tick are no commands the error box could name.
    connect(rdtText, &RichEditor::changed, this,
            [this] { guarded(QString(), [this] { rdtTextChange(); }); });
    // A redone Auto Code run comes back as text; its colours are the code list's.
    connect(&rdtText->rich(), &RichText::recolourNeeded, this, [this] {
        guarded(QString(), [this] {
            if (!m_codes->tags().isEmpty())
                colourDocument();
        });
    });

    m_status = new StatusLine(this);
    setStatusBar(m_status);
    m_projects = new ProjectController(*this, this);
    m_retrieval = new RetrievalController(*this, *m_projects, this);
    m_search = new SearchController(*this, *m_projects, *m_retrieval, this);
    m_agreement = new AgreementController(*this, this);
    m_reports = new ReportsController(*this, *m_projects, this);
    connect(m_projects, &ProjectController::projectChanging, m_agreement,
            &AgreementController::clear);

    m_files = std::make_unique<FileChooser>(*this, *m_prompts);

    FindDialog1 = new FindDialog(this);
    connect(FindDialog1, &FindDialog::find, this,
            [this] { guarded(u"Find"_s, [this] { FindDialog1Find(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded(QString(), [this] { Timer1Timer(); }); });
}

void TForm1::guarded(const QString& command, const std::function<void()>& handler) {
    // A command may run inside another's event loop (a dialog's, the runner's turns).
    const QString outer = std::exchange(m_command, command);
    try {
        handler();
    } catch (...) {
        m_command = outer;
        showFailure(command);
        return;
    }
    m_command = outer;
}

void TForm1::showFailure(const QString& command) {
    try {
        throw;
    } catch (const AppError& error) {
        showMessage(MessageKind::Error, error.message());
    } catch (const std::bad_alloc&) {
        // What the handler built is freed by now, which leaves room for the message.
        showMessage(MessageKind::Error, command.isEmpty()
                                            ? u"Out of memory while running this command"_s
                                            : u"Out of memory while running \"%1\""_s.arg(command));
    } catch (const std::exception& error) {
        showMessage(MessageKind::Error, QString::fromLocal8Bit(error.what()));
    }
}

const TTagArray& TForm1::tags() const {
    return m_codes->tags();
}

int TForm1::windowSlot() const {
    return m_document->slot();
}

bool TForm1::workDecided() const {
    return m_document->workDecided();
}

QString TForm1::panelText(int panel) const {
    return m_status->panelText(panel);
}

void TForm1::showDocumentState() {
    m_status->setPanelText(2, m_document->isModified() ? m_document->path() + u'*'
                                                       : m_document->path());
    noteOpenFiles();
    m_projects->documentShown();
}

void TForm1::rdtTextChange() {
    if (!m_document->isModified()) {
        m_document->setModified(true);
        showDocumentState();
        showDocumentCommands(); // typed into a project's empty window: a document now
    }
    m_status->setStatusWord(u"Unsaved"_s);
    m_projects->documentEdited();
}

TForm1::SaveAnswer TForm1::askToSave() {
    // Whatever the editor's state: a recovered document is unsaved work before any code
    // list is loaded.
    if (!m_document->isModified())
        return SaveAnswer::NothingToSave;
    switch (m_prompts->ask(u"Save the file?"_s)) {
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
    if (const QString path = m_files->chooseDocument(); !path.isEmpty())
        openDocumentFile(path);
    else
        showOpenCommandDone();
}

void TForm1::openDocument(const QString& path) {
    // A file that cannot be read leaves the error box, not a half-done state.
    guarded(u"Open File"_s, [this, &path] { openDocumentFile(path); });
}

void TForm1::openDocumentFile(const QString& path) {
    const OpenedDocument opened = m_document->open(path, [this, &path] {
        if (!m_codes->tags().isEmpty() && coloursOnOpening(path))
            colourDocument();
    });
    showDocumentState();
    showOpenCommandDone();
    if (m_document->isModified())
        m_status->setStatusWord(u"Unsaved"_s);
    // What an earlier document left out is no note of this one.
    m_status->clearDocumentNote();
    if (!opened.note.isEmpty()) {
        // The file's name shows where the whole path would be cut.
        QString shown = opened.note;
        shown.replace(path, QFileInfo(path).fileName());
        m_status->showNote(opened.note, shown, true);
    }
    tellOfOtherWindow(path, u"document"_s);
}

void TForm1::noteOpenFiles() {
    if (!m_session)
        return;
    const QStringList files{m_document->path(), projectPath()};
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

bool TForm1::mayReplaceOnDisk(const QString& path) {
    if (!m_document->changedOnDisk(path))
        return true;
    return m_prompts->ask(u"\u201C%1\u201D has changed on disk since this window opened or saved "
                          u"it: another window or program has written it. Replace it with this "
                          u"window's document?"_s.arg(QDir::toNativeSeparators(path)),
                          Answer::No) == Answer::Yes;
}

void TForm1::colourDocument() {
    HighlightTags(m_codes->tags(), rdtText->rich(), *m_runner);
    rdtText->view().setSelStart(0);
    rdtText->setFocus();
}

void TForm1::showOpenCommandDone() {
    btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    m_status->setStatusWord(u"Doc"_s);
    showDocumentCommands();
}

bool TForm1::awaitingDocument() const {
    return m_projects->isOpen() && m_document->path().isEmpty() && !m_document->isModified();
}

void TForm1::showDocumentCommands() {
    const bool waiting = awaitingDocument();
    if (m_projects->isOpen())
        btnLoadTag->setEnabled(true);
    if (m_codes->isLoaded()) { // the Code List command enabled them
        btnAutoTag->setEnabled(!waiting);
        setSaveEnabled(!waiting);
        m_pickCodeItem->setEnabled(!waiting); // it codes the open document's selection
    }
    for (QAction* item : std::as_const(m_documentItems))
        item->setEnabled(!waiting);
    // The click would report on the empty editor; the arrow's project items stay at hand.
    btnStat->setPopupMode(waiting ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    if (waiting && m_status->statusWord() == u"Doc"_s)
        m_status->setStatusWord(QString());
}

void TForm1::btnLoadTagClick() {
    if (const QString path = m_files->chooseCodeList(); !path.isEmpty())
        loadCodeList(path);
}

void TForm1::loadCodeList(const QString& path, bool saved) {
    // Recolouring is no edit of the user's: only a "*" that it adds itself goes again.
    const bool modifiedBefore = m_document->isModified();
    // A list that is missing or cannot be read is an error naming it, not an empty list; a
    // pipe or a device in its place (a folder too) is refused before it could keep the
    // window waiting. Any other file read as a code list lets the editor take input, even
    // one that then fails to load.
    openRegularFile(path, u"code list"_s);
    const bool editorBefore = rdtText->isEnabledTo(this);
    rdtText->setEnabled(true);
    // A list that fails to load leaves the one in use, its buttons and its menu as they were;
    // one that holds no code (a transcript chosen by a slip) leaves the window as it was.
    if (!m_codes->load(path, saved)) {
        rdtText->setEnabled(editorBefore);
        throw AppError(noCodeMessage(path));
    }
    const TagAction action = [this](QObject* sender) {
        const qsizetype entry = codeEntryOf(sender);
        const TTagArray& tags = m_codes->tags();
        guarded(entry >= 0 && entry < tags.size() ? tags[entry].Name : QString(),
                [this, sender] { m_coding->actionTagExecute(sender); });
    };
    PopMenu->showCodes(m_codes->tags(), m_codes->icons(), action);
    BuildTagToolBar(m_codes->tags(), m_codes->icons(), *tbrTag, action);
    // A double-click on a code's button opens the editor at that code.
    for (QToolButton* code : tbrTag->findChildren<QToolButton*>())
        code->installEventFilter(this);
    m_editCodeListItem->setEnabled(true);
    m_pickCodeItem->setEnabled(!awaitingDocument());
    colourDocument();
    Timer1->start();
    plTag->show();
    for (QToolButton* button : {btnAutoTag, btnSearch, btnStat})
        button->setEnabled(true);
    setSaveEnabled(true);
    btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    m_status->setStatusWord(u"Doc"_s);
    m_document->setModified(modifiedBefore);
    showDocumentState();
    showDocumentCommands();
    m_retrieval->codeListLoaded();
    m_agreement->codeListLoaded();
    m_projects->codeListLoaded(path);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick || watched->parent() != tbrTag ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QMainWindow::eventFilter(watched, event);
    const qsizetype entry = codeEntryOf(watched);
    guarded(u"Edit Code List\u2026"_s, [this, watched, entry] {
        // The double-click's first click coded the selection; the user meant to edit the
        // code, so that coding is taken back.
        if (m_coding->takeBackCoding(watched))
            showDocumentState();
        if (m_codes->isLoaded())
            openCodeListEditor(CodeListFile::read(m_codes->path(), NarrowCodePage::system()),
                               m_codes->path(), entry);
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
    return addMenuItem(menu, name, text, [this, handler] { (this->*handler)(); });
}

QAction* TForm1::addMenuItem(QMenu* menu, const QString& name, const QString& text,
                             const std::function<void()>& handler) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, text, handler] { guarded(text, handler); });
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
    m_coding->pickCodeClick();
}

void TForm1::newCodeListClick() {
    openCodeListEditor(CodeListFile(NarrowCodePage::system()), QString(), 0);
}

void TForm1::editCodeListClick() {
    if (!m_codes->isLoaded())
        return;
    openCodeListEditor(CodeListFile::read(m_codes->path(), NarrowCodePage::system()),
                       m_codes->path(), 0);
}

void TForm1::openCodeListEditor(CodeListFile file, const QString& path, qsizetype entry) {
    CodeListEditor editor(std::move(file), path, this);
    editor.setPathChooser([this, &editor] {
        // A new list starts beside the work: the project's folder, else the document's.
        return m_files->chooseCodeListPath(
            editor.path(), m_projects->isOpen() ? projectPath() : m_document->path());
    });
    // The editor takes input once a code list was read, even one that failed to load.
    if (rdtText->isEnabledTo(this))
        editor.setDocumentText(rdtText->rich().text());
    editor.selectEntry(entry);
    connect(&editor, &CodeListEditor::saved, this,
            [this, &editor](const QString& saved, const QList<TagRename>& renames) {
                // A list that fails to load leaves the editor open, to mend it there.
                try {
                    codeListSaved(editor, saved, renames);
                } catch (...) {
                    showFailure(m_command);
                }
            });
    connect(&editor, &CodeListEditor::matchChosen, this, [this](qsizetype start, qsizetype length) {
        rdtText->view().setSelStart(start);
        rdtText->view().setSelLength(length);
        rdtText->ensureCursorVisible();
    });
    m_prompts->runCodeListEditor(editor);
}

void TForm1::codeListSaved(CodeListEditor& editor, const QString& path,
                           const QList<TagRename>& renames) {
    RichText& rich = rdtText->rich();
    if (rdtText->isEnabledTo(this) && !renames.isEmpty()) {
        const qsizetype places = findTagRenames(rich.text(), renames).size();
        if (places > 0 &&
            m_prompts->ask(u"The document holds %1 of the tags you changed. Change them there "
                           u"too, so that coded segments keep their codes?"_s.arg(
                               places == 1 ? u"one"_s : QString::number(places))) == Answer::Yes) {
            renameTagsInDocument(rich, renames);
            editor.setDocumentText(rich.text());
        }
    }
    loadCodeList(path, true);
}

void TForm1::btnAboutClick() {
    auto* about = new TfrmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    guarded(QString(), [&] { canClose = FormCloseQuery(); });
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
        m_document->giveUpChanges();
        return true;
    case SaveAnswer::Saved:
    case SaveAnswer::NotSaved:
    case SaveAnswer::Kept:
        break; // after Save the window stays open; the user closes again
    }
    return false;
}

QString TForm1::backupPath(int slot) {
    return DocumentSession::backupPath(slot);
}

QString TForm1::backupSourcePath(int slot) {
    return DocumentSession::backupSourcePath(slot);
}

QString TForm1::backupCodeListPath(int slot) {
    return DocumentSession::backupCodeListPath(slot);
}

bool TForm1::offerRecovery(const QDateTime& lastCleanEnd) {
    const int slot = m_document->slot();
    const QFileInfo backup(backupPath(slot));
    if (!backup.isFile() || (lastCleanEnd.isValid() && backup.lastModified() <= lastCleanEnd))
        return false;
    const QString when = QLocale().toString(backup.lastModified(), QLocale::ShortFormat);
    const QString source = DocumentSession::readNote(backupSourcePath(slot));
    const QString question = source.isEmpty()
                                 ? u"Recover the unsaved document from %1?"_s.arg(when)
                                 : u"Recover the unsaved document \u201C%1\u201D from %2?"_s.arg(
                                       QFileInfo(source).fileName(), when);
    switch (m_prompts->ask(question)) {
    case Answer::Yes:
        break;
    case Answer::No:
        m_document->removeBackup();
        return false;
    case Answer::Closed:
        return false; // undecided: the next start asks again
    }
    bool recovered = false;
    guarded(QString(), [this, &recovered, &source] {
        m_document->recover(source);
        showDocumentState();
        showOpenCommandDone();
        setSaveEnabled(true);
        recovered = true;
    });
    // The window as the user left it: with the code list that was loaded then.
    if (const QString codeList = DocumentSession::readNote(backupCodeListPath(slot));
        recovered && !codeList.isEmpty())
        guarded(QString(), [this, &codeList] { loadCodeList(codeList); });
    if (recovered && !source.isEmpty())
        tellOfOtherWindow(source, u"document"_s);
    return recovered;
}

void TForm1::adoptSession(std::unique_ptr<SessionRecord> session) {
    if (m_session)
        ::noteOpenFiles(*m_session, {});
    m_session = std::move(session);
    m_document->setSlot(m_session ? m_session->slot() : 0);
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
        if (m_prompts->ask(question) == Answer::Yes)
            guarded(QString(), [&kept] { restoreKeptCopy(kept); });
    }
}

void TForm1::btnSaveAsClick() {
    saveDocumentAs();
}

void TForm1::quickSaveClick() {
    saveToOwnFile(false);
}

bool TForm1::saveToOwnFile(bool copyBeside) {
    const DocumentSession::SaveTarget own = m_document->ownFile(copyBeside);
    if (own.losesCharacters)
        showMessage(MessageKind::Plain,
                    u"The document holds characters that ANSI text cannot keep. Choose a "
                    u"format that keeps them."_s);
    if (own.path.isEmpty())
        return saveDocumentAs();
    return writeDocument(own.path, own.format);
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
    const FileChooser::SaveChoice answer =
        m_files->chooseSaveAs(folderPart(m_document->path()), m_document->saveFilters(),
                              m_document->proposedFilter(), m_document->proposedName());
    if (answer.path.isEmpty())
        return false;
    const DocumentSession::SaveTarget chosen = m_document->chosenSave(answer.filter, answer.path);
    const QString& path = chosen.path;
    // The dialog does not ask itself: the name it saw may still gain an extension here. The
    // document's own file changed by another asks that instead, as any save does.
    if (QFileInfo::exists(path) && !m_document->changedOnDisk(path) &&
        m_prompts->ask(u"\u201C%1\u201D already exists. Replace it?"_s.arg(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))) != Answer::Yes)
        return false;
    return writeDocument(path, chosen.format);
}

bool TForm1::writeDocument(const QString& path, SaveFormat format) {
    if (!mayReplaceOnDisk(path))
        return false;
    QString office;
    try {
        office = m_document->save(path, format);
    } catch (...) {
        showFailure(m_command); // the old file stays whole, the document unsaved
        return false;
    }
    m_status->setStatusWord(u"Saved"_s);
    if (!office.isEmpty())
        m_projects->replaceDocument(office, path);
    showDocumentState();
    m_projects->countDocuments(); // its counts may have changed
    return true;
}

void TForm1::Timer1Timer() {
    // Nothing unsaved is nothing to recover: a backup kept then would bring a question about
    // saved work after a crash.
    if (!m_document->isModified()) {
        m_document->removeBackup();
        return;
    }
    if (rdtText->rich().isBlank())
        return;
    const QString before = m_status->statusWord();
    m_status->setStatusWord(u"backup"_s);
    // The tick runs every 30 seconds: a failure is no message box, but the note on the status
    // line says it, and an older backup stays whole.
    bool written = false;
    const QString failure = m_document->backUp(m_codes->path(), written);
    m_status->setStatusWord(written ? QString() : before);
    if (failure.isEmpty())
        return;
    m_status->showNote(
        written ? u"The backup was written without the name of its document: %1"_s.arg(failure)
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
    const qsizetype skipped = AutoCodeText(m_codes->tags(), rdtText->rich(), *m_runner);
    if (!m_codes->tags().isEmpty())
        colourDocument();
    btnStat->setEnabled(true);
    if (skipped > 0)
        m_status->showNote(u"Auto Code skipped %1 (no text, or half a line break)"_s.arg(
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
                                       [this] { m_reports->saveStatisticsReportClick(); }));
    m_projectItems.append(addMenuItem(menu, u"miProjectStatReport"_s,
                                      u"Project Statistics Report"_s,
                                      &TForm1::projectStatisticsClick));
    m_projectItems.append(addMenuItem(menu, u"miSaveProjectStatReport"_s,
                                      u"Save Project Statistics Report As\u2026"_s,
                                      &TForm1::saveProjectStatisticsClick));
    m_documentItems.append(addMenuItem(menu, u"miCodeTreeReport"_s, u"Code Tree Report"_s,
                                       [this] { m_reports->codeTreeReportClick(); }));
    m_documentItems.append(addMenuItem(menu, u"miSaveCodeTreeReport"_s,
                                       u"Save Code Tree Report As\u2026"_s,
                                       [this] { m_reports->saveCodeTreeReportClick(); }));
    m_documentItems.append(addMenuItem(menu, u"miCompareCoding"_s, u"Compare Coding\u2026"_s,
                                       &TForm1::compareCodingClick));
    m_documentItems.append(addMenuItem(menu, u"miMergeCoding"_s, u"Merge Coding From\u2026"_s,
                                       &TForm1::mergeCodingClick));
    menu->addSeparator();
    m_documentItems.append(addMenuItem(menu, u"miExportSegments"_s,
                                       u"Export Segments (CSV)\u2026"_s,
                                       [this] { m_reports->exportSegmentsClick(); }));
    addMenuItem(menu, u"miExportProject"_s, u"Export REFI-QDA Project\u2026"_s,
                [this] { m_reports->exportProjectClick(); });
}

QString TForm1::chooseExportFile(const QString& filter, const QString& extension) {
    // Named after the project while one is open, else after the document.
    return m_files->chooseExportFile(filter, extension,
                                     m_projects->isOpen() ? projectPath() : m_document->path());
}

void TForm1::btnStatClick() {
    m_reports->statisticsReportClick();
}

QString TForm1::chooseReportPath(const QString& counted, const QString& kind) {
    return m_files->chooseReportPath(counted, kind);
}

void TForm1::FormClose() {
    m_projects->writeMemo(); // a memo typed just before closing
    // A window closed while others of the program stay open writes no more backups.
    Timer1->stop();
    if (m_session)
        ::noteOpenFiles(*m_session, {});
    m_notedFiles.clear();
    m_codes->release();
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
    connect(&work, &BackgroundWork::failed, this,
            [this, command, stopped = std::move(stopped)](const std::exception_ptr& failure) {
                if (stopped)
                    stopped();
                guarded(command, [&failure] { std::rethrow_exception(failure); });
            });
    work.start();
}

void TForm1::openFromProject(const QString& path) {
    // The open document stays as the editor has it, edits and all: retrieval and search read
    // it from there. Any other opens through the Open command's own path, its question first,
    // so that no edit is lost by switching.
    if (QDir::cleanPath(path) == QDir::cleanPath(m_document->path()))
        return;
    if (!mayDiscardChanges())
        return;
    m_files->rememberFolderOf(path);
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

QString TForm1::documentPath() const {
    return m_document->path();
}

bool TForm1::documentModified() const {
    return m_document->isModified();
}

const TTagArray& TForm1::codeTable() const {
    return m_codes->tags();
}

bool TForm1::codeListLoaded() const {
    return m_codes->isLoaded();
}

QString TForm1::codeListPath() const {
    return m_codes->path();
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

QStringList TForm1::chooseFilesToOpen(const QString& title, const QString& filter,
                                      QFileDialog::FileMode mode, bool rememberFolder) {
    return m_files->chooseFilesToOpen(title, filter, mode, rememberFolder);
}

QString TForm1::chooseNewFile(const QString& title, const QString& filter, const QString& suffix,
                              const QString& proposed) {
    return m_files->chooseNewFile(title, filter, suffix, proposed);
}

void TForm1::projectChanged(const QString& opened) {
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(!opened.isEmpty());
    if (opened.isEmpty())
        btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    showDocumentCommands();
    noteOpenFiles();
}

void TForm1::showStatusNote(const QString& note) {
    m_status->showNote(note);
}
