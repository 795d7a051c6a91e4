#include "app/about.h"

#include "text/version.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const char16_t kAboutText[] =
    u"%1\n"
    u"\n"
    u"Tessmark is a tool for the qualitative analysis of texts such as interview "
    u"transcripts. Open a document, load a code list and mark segments of the text with "
    u"codes: each code writes its begin and end tags around the segment and shows it in "
    u"the code's colour. Codes that carry a regular expression can code every match at "
    u"once, and the Statistics command counts the segments and distinct texts of every "
    u"code in an HTML report.\n"
    u"\n"
    u"Made by the Tessmark developers.\n"
    u"\n"
    u"If you use Tessmark in your research, please cite it as:\n"
    u"The Tessmark developers (2026). Tessmark: a tool for coding qualitative text data "
    u"(Version %2) [Computer software].\n"
    u"\n"
    u"Tessmark comes with no warranty. Keep copies of your documents: the program saves "
    u"a backup of the open document every 30 seconds, but it cannot know your data better "
    u"than you do.";

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"About"_s);
    setFixedSize(603, 556);
    setModal(false);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(11);
    setFont(font);

    auto* image = new QLabel(this);
    image->setObjectName(u"Image1"_s);
    image->setGeometry(8, 20, 130, 133);
    image->setScaledContents(true);
    image->setPixmap(QPixmap(u":/assets/highlighter-512.png"_s));

    QFont larger = font;
    larger.setPixelSize(13);
    auto* date = new QLabel(u"15 Dec 2026"_s, this);
    date->setObjectName(u"Label1"_s);
    date->setGeometry(44, 159, 90, 16);
    date->setFont(larger);

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(u"Memo1"_s);
    memo->setGeometry(144, 20, 441, 525);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(larger);
    QPalette colours = memo->palette();
    colours.setColor(QPalette::Base, palette().color(QPalette::Button));
    colours.setColor(QPalette::Text, QColor(0, 0, 128));
    memo->setPalette(colours);
    memo->setPlainText(QString::fromUtf16(kAboutText).arg(programTitle(), programVersion()));

    // Under the date, where the picture's column leaves room; Escape closes it too.
    auto* close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"btnClose"_s);
    close->setGeometry(34, 190, 80, 26);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}
