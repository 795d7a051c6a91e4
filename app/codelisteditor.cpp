#include "app/codelisteditor.h"
#include "app/codeentrylist.h"

#include "codelist/loadtagfile.h"
#include "coding/autocode.h"
#include "coding/codelistcheck.h"
#include "document/charattributes.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/messages.h"
#include "text/textfile.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kListedMatches = 100;
constexpr qsizetype kContext = 30; // characters shown on each side of a match

QIcon swatch(ColorValue color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(toQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QString oneLine(QStringView text) {
    QString line = text.toString();
    line.replace(u"\r\n"_s, u" \u21b5 "_s);
    line.replace(u'\n', u" \u21b5 "_s);
    line.replace(u'\r', u" \u21b5 "_s);
    line.replace(u'\t', u' ');
    return line;
}

void setWarning(QLabel* label, const QStringList& lines) {
    label->setText(lines.join(u'\n'));
    label->setVisible(!lines.isEmpty());
}

} // namespace

CodeListEditor::CodeListEditor(CodeListFile file, QString path, QWidget* parent)
    : QDialog(parent), m_codes(std::move(file)), m_path(std::move(path)) {
    setObjectName(u"CodeListEditor1"_s);
    m_pool.setMaxThreadCount(1);
    buildDialog();
    setWindowTitle(m_path.isEmpty() ? u"New Code List"_s
                                    : u"Code List \u2014 %1"_s.arg(QFileInfo(m_path).fileName()));
    refreshList();
    selectEntry(0);
}

CodeListEditor::~CodeListEditor() {
    if (m_cancel)
        m_cancel->store(true);
    m_pool.waitForDone();
}

QLineEdit* CodeListEditor::addField(const QString& name, const QString& label, QLabel** warning) {
    auto* form = static_cast<QFormLayout*>(m_fields->layout());
    auto* edit = new QLineEdit(m_fields);
    edit->setObjectName(name);
    form->addRow(label, edit);
    if (warning) {
        *warning = new QLabel(m_fields);
        (*warning)->setObjectName(name + u"Warning"_s);
        (*warning)->setWordWrap(true);
        (*warning)->setStyleSheet(u"color: #a04000"_s);
        (*warning)->hide();
        form->addRow(QString(), *warning);
    }
    return edit;
}

void CodeListEditor::buildDialog() {
    auto* columns = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    m_list = new CodeEntryList(this);
    m_list->setObjectName(u"lstEntries"_s);
    m_list->setMinimumWidth(200);
    left->addWidget(m_list, 1);
    auto* listButtons = new QGridLayout;
    const auto listButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    m_addCode = listButton(u"btnAddCode"_s, u"Add Code"_s);
    m_addSeparator = listButton(u"btnAddSeparator"_s, u"Add Separator"_s);
    m_delete = listButton(u"btnDeleteEntry"_s, u"Delete"_s);
    m_up = listButton(u"btnMoveUp"_s, u"Move Up"_s);
    m_down = listButton(u"btnMoveDown"_s, u"Move Down"_s);
    m_indent = listButton(u"btnIndent"_s, u"Indent"_s);
    m_indent->setToolTip(u"Make the code part of the code above it"_s);
    m_outdent = listButton(u"btnOutdent"_s, u"Outdent"_s);
    m_outdent->setToolTip(u"Take the code out of its parent, up one level"_s);
    listButtons->addWidget(m_addCode, 0, 0);
    listButtons->addWidget(m_addSeparator, 0, 1);
    listButtons->addWidget(m_up, 1, 0);
    listButtons->addWidget(m_down, 1, 1);
    listButtons->addWidget(m_indent, 2, 0);
    listButtons->addWidget(m_outdent, 2, 1);
    listButtons->addWidget(m_delete, 3, 0);
    left->addLayout(listButtons);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    m_fields = new QWidget(this);
    auto* form = new QFormLayout(m_fields);
    form->setContentsMargins(0, 0, 0, 0);
    m_name = addField(u"edtName"_s, u"&Name:"_s, &m_nameWarning);
    m_abbr = addField(u"edtAbbr"_s, u"&Abbreviation:"_s, &m_abbrWarning);
    m_abbrWarning->setStyleSheet(QString());
    m_begin = addField(u"edtBegin"_s, u"&Begin tag:"_s, &m_beginWarning);
    m_end = addField(u"edtEnd"_s, u"&End tag:"_s, &m_endWarning);

    auto* colorRow = new QHBoxLayout;
    m_color = new QLineEdit(m_fields);
    m_color->setObjectName(u"edtColor"_s);
    m_color->setMaxLength(16);
    m_colorButton = new QPushButton(u"C&hoose\u2026"_s, m_fields);
    m_colorButton->setObjectName(u"btnChooseColor"_s);
    m_colorButton->setAutoDefault(false);
    colorRow->addWidget(m_color, 1);
    colorRow->addWidget(m_colorButton);
    auto* colorLabel = new QLabel(u"&Colour (RRGGBB):"_s, m_fields);
    colorLabel->setBuddy(m_color);
    form->addRow(colorLabel, colorRow);
    m_colorWarning = new QLabel(m_fields);
    m_colorWarning->setObjectName(u"edtColorWarning"_s);
    m_colorWarning->setWordWrap(true);
    m_colorWarning->setStyleSheet(u"color: #a04000"_s);
    m_colorWarning->hide();
    form->addRow(QString(), m_colorWarning);

    m_description = addField(u"edtDescription"_s, u"&Description:"_s);
    m_parent = addField(u"edtParent"_s, u"&Part of code:"_s, &m_parentWarning);
    m_parent->setToolTip(u"The name of the code this one belongs under; empty: top level"_s);
    m_memo = new QPlainTextEdit(m_fields);
    m_memo->setObjectName(u"edtMemo"_s);
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(m_memo->fontMetrics().lineSpacing() * 4 + 12);
    auto* memoLabel = new QLabel(u"&Memo:"_s, m_fields);
    memoLabel->setBuddy(m_memo);
    form->addRow(memoLabel, m_memo);
    auto* iconRow = new QHBoxLayout;
    m_icon = new QLineEdit(m_fields);
    m_icon->setObjectName(u"edtIcon"_s);
    auto* iconButton = new QPushButton(u"Bro&wse\u2026"_s, m_fields);
    iconButton->setAutoDefault(false);
    iconRow->addWidget(m_icon, 1);
    iconRow->addWidget(iconButton);
    auto* iconLabel = new QLabel(u"&Icon file:"_s, m_fields);
    iconLabel->setBuddy(m_icon);
    form->addRow(iconLabel, iconRow);
    m_expression = addField(u"edtExpression"_s, u"E&xpression:"_s);
    m_case = new QCheckBox(u"Case-&sensitive"_s, m_fields);
    m_case->setObjectName(u"chkCase"_s);
    m_unicode = new QCheckBox(u"&Unicode: every script's case and letters"_s, m_fields);
    m_unicode->setObjectName(u"chkUnicode"_s);
    m_unicode->setToolTip(
        u"Case folds beyond A\u2013Z (\u00FCber finds \u00DCber) and \\w, \\b, \\d, \\s "
        "take the letters, digits and spaces of every script. Off, the expression matches "
        "as older code lists expect: A\u2013Z and ASCII only."_s);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_case);
    modeRow->addWidget(m_unicode);
    modeRow->addStretch(1);
    form->addRow(QString(), modeRow);
    m_expressionError = new QLabel(m_fields);
    m_expressionError->setObjectName(u"lblExpressionError"_s);
    m_expressionError->setWordWrap(true);
    m_expressionError->setTextFormat(Qt::RichText);
    m_expressionError->hide();
    form->addRow(QString(), m_expressionError);
    right->addWidget(m_fields);

    auto* tester = new QGroupBox(u"What the expression codes in the open document"_s, this);
    auto* testerLayout = new QVBoxLayout(tester);
    m_matchCount = new QLabel(tester);
    m_matchCount->setObjectName(u"lblMatchCount"_s);
    m_matches = new QListWidget(tester);
    m_matches->setObjectName(u"lstMatches"_s);
    m_matches->setToolTip(u"Click a match to select it in the document."_s);
    testerLayout->addWidget(m_matchCount);
    testerLayout->addWidget(m_matches, 1);
    right->addWidget(tester, 1);
    columns->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* saveButton = buttons->addButton(u"&Save"_s, QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(u"btnSaveCodeList"_s);
    auto* closeButton = buttons->addButton(QDialogButtonBox::Close);
    closeButton->setObjectName(u"btnCloseCodeList"_s);
    m_saveNote = new QLabel(this);
    m_saveNote->setObjectName(u"lblSaveNote"_s);
    m_saveNote->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_saveNote, 1);
    bottom->addWidget(buttons);

    auto* page = new QVBoxLayout(this);
    page->addLayout(columns, 1);
    page->addLayout(bottom);
    resize(820, 560);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showEntry(); });
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                rowsMoved(start, row > start ? row - 1 : row);
            });
    connect(m_list, &CodeEntryList::droppedOnto, this,
            [this](int from, int onto) { nestEntry(from, onto); });
    connect(m_addCode, &QPushButton::clicked, this, [this] { addEntry(false); });
    connect(m_addSeparator, &QPushButton::clicked, this, [this] { addEntry(true); });
    connect(m_delete, &QPushButton::clicked, this, [this] { removeEntry(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveEntry(1); });
    connect(m_colorButton, &QPushButton::clicked, this, [this] { chooseColor(); });
    connect(iconButton, &QPushButton::clicked, this, [this] { chooseIcon(); });
    for (QLineEdit* edit :
         {m_name, m_abbr, m_begin, m_end, m_color, m_description, m_parent, m_icon, m_expression})
        connect(edit, &QLineEdit::textChanged, this, [this] { fieldsEdited(); });
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { fieldsEdited(); });
    connect(m_indent, &QPushButton::clicked, this, [this] { indentEntry(true); });
    connect(m_outdent, &QPushButton::clicked, this, [this] { indentEntry(false); });
    connect(m_case, &QCheckBox::toggled, this, [this] { fieldsEdited(); });
    connect(m_unicode, &QCheckBox::toggled, this, [this] { fieldsEdited(); });
    connect(m_matches, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT matchChosen(item->data(Qt::UserRole).toLongLong(),
                           item->data(Qt::UserRole + 1).toLongLong());
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
}

qsizetype CodeListEditor::current() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < m_codes.file().size() ? row : -1;
}

void CodeListEditor::selectEntry(qsizetype index) {
    if (index >= 0 && index < m_codes.file().size())
        m_list->setCurrentRow(int(index));
    showEntry();
}

void CodeListEditor::refreshItems() {
    const QList<int> depth = m_codes.treeDepths();
    for (qsizetype i = 0; i < m_codes.file().size(); ++i)
        refreshItem(i, depth[i]);
}

void CodeListEditor::refreshItem(qsizetype index, int depth) {
    QListWidgetItem* item = m_list->item(int(index));
    if (!item)
        return;
    const TTagInfo& tag = m_codes.file().tag(index);
    if (tag.isSeparator()) {
        item->setText(u"\u2014\u2014\u2014  separator  \u2014\u2014\u2014"_s);
        item->setIcon(QIcon());
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    } else {
        // A code part of another is shown indented by how many parents it has.
        item->setText(QString(4 * depth, u' ') +
                      (tag.Abbr.isEmpty() ? tag.Name : tag.Abbr + u"  "_s + tag.Name));
        item->setIcon(swatch(tag.Color));
        item->setForeground(palette().color(QPalette::Text));
    }
}

void CodeListEditor::refreshList() {
    m_filling = true;
    const int row = m_list->currentRow();
    m_list->clear();
    for (qsizetype i = 0; i < m_codes.file().size(); ++i) {
        auto* item = new QListWidgetItem(m_list);
        // A code takes others dropped onto it as its sub-codes.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                       (m_codes.takesSubCodes(i) ? Qt::ItemIsDropEnabled : Qt::NoItemFlags));
    }
    refreshItems();
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
    m_filling = false;
}

void CodeListEditor::showEntry() {
    const qsizetype i = current();
    const bool code = i >= 0 && !m_codes.file().tag(i).isSeparator();
    m_filling = true;
    const TTagInfo none;
    const TTagInfo& tag = code ? m_codes.file().tag(i) : none;
    m_name->setText(tag.Name);
    m_abbr->setText(code ? m_codes.file().writtenAbbr(i) : QString());
    m_begin->setText(tag.BeginTag);
    m_end->setText(tag.EndTag);
    m_color->setText(code ? tag.ColorText : QString());
    m_description->setText(tag.Description);
    m_parent->setText(tag.Parent);
    if (m_memo->toPlainText() != tag.Memo)
        m_memo->setPlainText(tag.Memo);
    m_icon->setText(tag.IconFile);
    m_expression->setText(tag.RegExpr);
    m_case->setChecked(code && isCaseSensitiveSwitch(tag.RegExprCase));
    m_unicode->setChecked(code && isUnicodeSwitch(tag.RegExprUnicode));
    m_filling = false;
    m_fields->setEnabled(code);
    updateButtons();
    showProblems();
    testExpression();
}

void CodeListEditor::indentEntry(bool in) {
    const std::optional<QString> parent = m_codes.indentedParent(current(), in);
    if (!parent)
        return;
    m_parent->setText(*parent); // edits the code as typing there does
    updateButtons();
}

void CodeListEditor::nestEntry(int from, int onto) {
    if (const std::optional<qsizetype> first = m_codes.nest(from, onto)) {
        refreshList();
        selectEntry(*first);
    }
}

void CodeListEditor::updateButtons() {
    const qsizetype i = current();
    m_delete->setEnabled(i >= 0);
    m_up->setEnabled(i > 0);
    m_down->setEnabled(i >= 0 && i + 1 < m_codes.file().size());
    const bool code = i >= 0 && !m_codes.file().tag(i).isSeparator();
    m_indent->setEnabled(code && i > 0);
    m_outdent->setEnabled(code && !m_codes.file().tag(i).Parent.isEmpty());
}

void CodeListEditor::fieldsEdited() {
    const qsizetype i = current();
    if (m_filling || i < 0 || m_codes.file().tag(i).isSeparator())
        return;
    const TTagInfo before = m_codes.file().tag(i);
    TTagInfo tag = before;
    tag.Name = trimBlank(m_name->text());
    // The fields are read as the lines of a file are. The case switch keeps the text it was
    // written with until it is toggled; a bad colour is named by the check below.
    const bool caseToggled = m_case->isChecked() != isCaseSensitiveSwitch(before.RegExprCase);
    const bool unicodeToggled = m_unicode->isChecked() != isUnicodeSwitch(before.RegExprUnicode);
    const std::pair<QStringView, const QLineEdit*> edits[] = {
        {kAbbrKey, m_abbr},          {kBeginKey, m_begin}, {kEndKey, m_end},
        {kColorKey, m_color},        {kIconKey, m_icon},   {kDescriptionKey, m_description},
        {kRegExprKey, m_expression},
    };
    const auto typed = [&](QStringView key) {
        if (key == kRegExprCaseKey)
            return !caseToggled ? before.RegExprCase : m_case->isChecked() ? u"true"_s : u"false"_s;
        if (key == kRegExprUnicodeKey)
            return !unicodeToggled          ? before.RegExprUnicode
                   : m_unicode->isChecked() ? u"true"_s
                                            : u"false"_s;
        for (const auto& [name, edit] : edits) {
            if (name == key)
                return edit->text();
        }
        return QString();
    };
    readCodeFields(tag, typed, m_codes.file().codePage(), BadColour::Keep);
    // The tree and the memo are the code's own: the reading of a file's fields leaves them.
    tag.Parent = trimBlank(m_parent->text());
    tag.Memo = m_memo->toPlainText();
    tag = m_codes.edit(i, tag);
    if (tag.Parent != before.Parent || tag.Name != before.Name)
        refreshItems(); // the depths below it may have changed
    else
        refreshItem(i, m_codes.treeDepths()[i]);
    if (tag.BeginTag != trimBlank(m_begin->text()) || tag.EndTag != trimBlank(m_end->text())) {
        m_filling = true;
        m_begin->setText(tag.BeginTag);
        m_end->setText(tag.EndTag);
        m_filling = false;
    }
    showProblems();
    if (tag.RegExpr != before.RegExpr || tag.RegExprCase != before.RegExprCase ||
        tag.RegExprUnicode != before.RegExprUnicode)
        testExpression();
}

void CodeListEditor::showProblems() {
    const qsizetype i = current();
    QStringList name, abbr, begin, end, color, parent;
    if (i >= 0 && !m_codes.file().tag(i).isSeparator()) {
        for (const CodeListProblem& problem : checkCodeList(m_codes.file())) {
            if (problem.entry != i)
                continue;
            switch (problem.field) {
            case CodeField::Name:
                name.append(problem.message);
                break;
            case CodeField::Abbr:
                break; // counted below from what the field holds
            case CodeField::BeginTag:
                begin.append(problem.message);
                break;
            case CodeField::EndTag:
                end.append(problem.message);
                break;
            case CodeField::Color:
                color.append(problem.message);
                break;
            case CodeField::RegExpr:
                break; // the tester shows it where the expression is typed
            case CodeField::Parent:
                parent.append(problem.message);
                break;
            }
        }
        const QString typed = trimBlank(m_abbr->text());
        const qsizetype bytes = NarrowCodePage::system().fromUnicode(typed).size();
        if (bytes > 4) {
            abbr.append(u"\"%1\" takes %2 bytes; only \"%3\" is used."_s.arg(
                typed, QString::number(bytes), cutToBytes(typed, 4, NarrowCodePage::system())));
        } else {
            abbr.append(bytes == 1 ? u"1 byte of 4."_s : u"%1 bytes of 4."_s.arg(bytes));
        }
    }
    setWarning(m_nameWarning, name);
    setWarning(m_parentWarning, parent);
    setWarning(m_abbrWarning, abbr);
    m_abbrWarning->setStyleSheet(abbr.value(0).contains(u"only"_s) ? u"color: #a04000"_s
                                                                   : QString());
    setWarning(m_beginWarning, begin);
    setWarning(m_endWarning, end);
    setWarning(m_colorWarning, color);
}

void CodeListEditor::setDocumentText(const QString& text) {
    m_documentText = text;
    testExpression();
}

void CodeListEditor::testExpression() {
    if (m_cancel)
        m_cancel->store(true);
    ++m_generation;
    m_matches->clear();
    const qsizetype i = current();
    if (i < 0 || m_codes.file().tag(i).isSeparator()) {
        m_expressionError->hide();
        m_matchCount->setText(QString());
        return;
    }
    const QString expression = m_codes.file().tag(i).RegExpr;
    const bool caseSensitive = isCaseSensitiveSwitch(m_codes.file().tag(i).RegExprCase);
    if (const auto error = checkExpression(expression, caseSensitive,
                                           isUnicodeSwitch(m_codes.file().tag(i).RegExprUnicode))) {
        // The message, and the expression with its offending place marked.
        QString marked;
        if (error->position >= 0 && error->position <= expression.size()) {
            const QString at = expression.mid(error->position, 1);
            marked =
                u"<br><code>%1<span style=\"background-color:#ff8080\">%2</span>%3</code>"_s.arg(
                    expression.left(error->position).toHtmlEscaped(),
                    at.isEmpty() ? u"&nbsp;"_s : at.toHtmlEscaped(),
                    expression.mid(error->position + 1).toHtmlEscaped());
        }
        m_expressionError->setText(u"<span style=\"color:#c00000\">%1</span>%2"_s.arg(
            error->message.toHtmlEscaped(), marked));
        m_expressionError->show();
        m_matchCount->setText(u"The expression cannot be used as it stands."_s);
        return;
    }
    m_expressionError->hide();
    if (expression.isEmpty()) {
        m_matchCount->setText(u"No expression: this code is only given by hand."_s);
        return;
    }
    if (m_documentText.isEmpty()) {
        m_matchCount->setText(u"Open a document to see what the expression matches."_s);
        return;
    }
    m_matchCount->setText(u"Searching\u2026"_s);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const int generation = m_generation;
    const QString subject = m_documentText;
    // The other codes' tags count too: Auto Code wraps no match that touches one.
    m_pool.start([this, cancel, generation, subject, tags = m_codes.file().tags(), i] {
        ExpressionMatches found =
            findExpressionMatches(subject, tags, i, kListedMatches, cancel.get());
        if (found.cancelled || cancel->load())
            return;
        // Line numbers of the listed matches, counted on this thread too.
        QList<int> lines;
        int line = 1;
        qsizetype counted = 0;
        for (const ExpressionMatch& match : found.first) {
            line += int(QStringView(subject).sliced(counted, match.start - counted).count(u'\n'));
            counted = match.start;
            lines.append(line);
        }
        QMetaObject::invokeMethod(
            this, [this, generation, found, lines] { showMatches(generation, found, lines); },
            Qt::QueuedConnection);
    });
}

void CodeListEditor::showMatches(int generation, const ExpressionMatches& found, QList<int> lines) {
    if (generation != m_generation)
        return; // typed on since
    m_matches->clear();
    if (found.error) {
        m_matchCount->setText(found.error->message);
        return;
    }
    m_matchCount->setText(
        found.count == 1
            ? u"1 match in the document."_s
            : u"%1 matches in the document%2."_s.arg(
                  QLocale().toString(found.count),
                  found.count > kListedMatches ? u"; the first 100 are listed"_s : QString()));
    const QStringView text(m_documentText);
    for (qsizetype n = 0; n < found.first.size(); ++n) {
        const ExpressionMatch& match = found.first[n];
        const qsizetype before = std::max<qsizetype>(0, match.start - kContext);
        const qsizetype after =
            std::min<qsizetype>(text.size(), match.start + match.length + kContext);
        const QString shown = u"%1: %2%3[%4]%5%6"_s.arg(
            QString::number(lines.value(n)), before > 0 ? u"\u2026"_s : QString(),
            oneLine(text.sliced(before, match.start - before)),
            oneLine(text.sliced(match.start, match.length)),
            oneLine(text.sliced(match.start + match.length, after - match.start - match.length)),
            after < text.size() ? u"\u2026"_s : QString());
        auto* item = new QListWidgetItem(shown, m_matches);
        item->setData(Qt::UserRole, match.start);
        item->setData(Qt::UserRole + 1, match.length);
    }
}

void CodeListEditor::waitForTester() {
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CodeListEditor::addEntry(bool separator) {
    const qsizetype at = current() >= 0 ? current() + 1 : m_codes.size();
    if (separator)
        m_codes.addSeparator(at);
    else
        m_codes.addCode(at);
    refreshList();
    selectEntry(at);
    if (!separator) {
        m_name->setFocus();
        m_name->selectAll();
    }
}

void CodeListEditor::removeEntry() {
    const qsizetype i = current();
    if (i < 0)
        return;
    m_codes.remove(i);
    refreshList();
    selectEntry(std::min(i, m_codes.size() - 1));
}

void CodeListEditor::moveEntry(int by) {
    const qsizetype i = current();
    if (i < 0 || !m_codes.move(i, i + by))
        return;
    refreshList();
    selectEntry(i + by);
}

void CodeListEditor::rowsMoved(int from, int to) {
    // The list moved its row already; the file and the tags the document saw follow it.
    if (m_codes.move(from, to))
        updateButtons();
}

void CodeListEditor::chooseColor() {
    const qsizetype i = current();
    if (i < 0)
        return;
    const ColorValue value = m_codes.file().tag(i).Color;
    const QColor chosen = QColorDialog::getColor(toQColor(value), this,
                                                 u"Colour of %1"_s.arg(m_codes.file().tag(i).Name));
    if (chosen.isValid())
        m_color->setText(fromQColor(chosen).rrggbb());
}

void CodeListEditor::chooseIcon() {
    const QString folder = m_path.isEmpty() ? QString() : QFileInfo(m_path).path();
    const QString icon =
        QFileDialog::getOpenFileName(this, u"Icon of the code"_s, folder, u"Icons (*.ico *.png)"_s);
    if (!icon.isEmpty())
        m_icon->setText(icon);
}

bool CodeListEditor::save() {
    for (const CodeListProblem& problem : checkCodeList(m_codes.file())) {
        // The loader stops at such a colour: the list would not load once written.
        if (problem.field == CodeField::Color && problem.severity == ProblemSeverity::Error) {
            selectEntry(problem.entry);
            showMessage(MessageKind::Error,
                        u"\"%1\": %2 The code list was not saved"_s.arg(
                            m_codes.file().tag(problem.entry).Name, problem.message));
            return false;
        }
    }
    if (m_path.isEmpty()) {
        const QString chosen = m_choosePath ? m_choosePath() : QString();
        if (chosen.isEmpty())
            return false;
        m_path = chosen;
    }
    try {
        writeFileAtomically(m_path, m_codes.file().toBytes());
    } catch (const AppError& error) {
        showMessage(MessageKind::Error, error.message());
        return false;
    }
    if (m_codes.file().encoding() == m_codes.file().savedEncoding())
        m_saveNote->setText(u"Saved."_s);
    else if (m_codes.file().needsUnicode())
        m_saveNote->setText(u"Saved as UTF-8: the code page %1 has no character for some of "
                            u"the text."_s.arg(NarrowCodePage::system().name()));
    else
        m_saveNote->setText(u"Saved as UTF-8, so that it reads back as it was written."_s);
    QList<TagRename> renames;
    for (const UsedTagChange& change : m_codes.markSaved())
        renames.append({change.from, change.to});
    setWindowTitle(u"Code List \u2014 %1"_s.arg(QFileInfo(m_path).fileName()));
    Q_EMIT saved(m_path, renames);
    return true;
}

void CodeListEditor::reject() {
    if (m_codes.file().isChanged()) {
        switch (askQuestion(u"Save the changes to the code list?"_s)) {
        case Answer::Yes:
            if (!save())
                return;
            break;
        case Answer::No:
            break;
        case Answer::Closed:
            return;
        }
    }
    QDialog::reject();
}
