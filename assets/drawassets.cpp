// Draws Tessmark's pictures: the seven toolbar images (16 and 32 pixels), the program icon (in
// every size a desktop's icon theme asks for), the default code icon and the About picture.
// Run from the assets folder after a change:
//   QT_QPA_PLATFORM=offscreen ../build/assets/drawassets
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Draw = std::function<void(QPainter&)>; // draws on a 32 x 32 canvas

QImage render(int size, const Draw& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return image;
}

void save(const QString& name, const Draw& draw) {
    render(16, draw).save(name + u"-16.png"_s);
    render(32, draw).save(name + u"-32.png"_s);
}

QPen pen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor kInk(40, 48, 60);

void page(QPainter& p, const QColor& paper) {
    p.setPen(pen(kInk, 1.6));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
}

void lines(QPainter& p, double top, int count) {
    p.setPen(pen(QColor(120, 135, 150), 1.6));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(10, top + i * 4.5), QPointF(22, top + i * 4.5));
}

void clipboard(QPainter& p, const QColor& tick) {
    p.setPen(pen(kInk, 1.6));
    p.setBrush(QColor(196, 150, 98));
    p.drawRoundedRect(QRectF(5, 5, 22, 25), 2.5, 2.5);
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(8, 9, 16, 18));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(11, 2.5, 10, 5), 1.5, 1.5);
    p.setPen(pen(tick, 3.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(10.5, 18);
    mark.lineTo(14.5, 22.5);
    mark.lineTo(22, 12.5);
    p.drawPath(mark);
}

void drawToolbar() {
    save(u"open"_s, [](QPainter& p) { // a note pad
        page(p, QColor(255, 246, 170));
        p.setPen(pen(kInk, 1.6));
        for (int x = 10; x <= 22; x += 4)
            p.drawLine(QPointF(x, 1.5), QPointF(x, 5.5));
        lines(p, 11, 4);
    });
    save(u"codelist"_s, [](QPainter& p) { clipboard(p, QColor(30, 140, 60)); });
    save(u"autocode"_s, [](QPainter& p) { clipboard(p, QColor(215, 30, 30)); });
    save(u"save"_s, [](QPainter& p) { // a diskette
        p.setPen(pen(kInk, 1.6));
        p.setBrush(QColor(55, 100, 170));
        QPainterPath body;
        body.moveTo(4, 4);
        body.lineTo(24, 4);
        body.lineTo(28, 8);
        body.lineTo(28, 28);
        body.lineTo(4, 28);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(235, 238, 242));
        p.drawRect(QRectF(9, 4, 13, 8));
        p.setBrush(QColor(55, 100, 170));
        p.drawRect(QRectF(17, 5.5, 3, 5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(8, 16, 16, 12), 1, 1);
    });
    save(u"search"_s, [](QPainter& p) { // a page with a magnifying glass
        page(p, Qt::white);
        lines(p, 8, 3);
        p.setPen(pen(kInk, 2.4));
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QPointF(17, 19), 6, 6);
        p.setPen(pen(kInk, 3.4));
        p.drawLine(QPointF(21.5, 23.5), QPointF(28, 30));
    });
    save(u"statistics"_s, [](QPainter& p) { // a red letter S
        QFont font(u"DejaVu Sans"_s);
        font.setBold(true);
        font.setPixelSize(30);
        p.setFont(font);
        p.setPen(QColor(205, 25, 30));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, u"S"_s);
    });
    save(u"about"_s, [](QPainter& p) { // a speech bubble with a question mark
        p.setPen(pen(kInk, 1.6));
        p.setBrush(QColor(255, 255, 255));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 4, 26, 18), 6, 6);
        QPainterPath tail;
        tail.moveTo(9, 20);
        tail.lineTo(7, 29);
        tail.lineTo(16, 21);
        p.drawPath(bubble.united(tail));
        QFont font(u"DejaVu Sans"_s);
        font.setBold(true);
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(QColor(30, 90, 180));
        p.drawText(QRectF(3, 4, 26, 18), Qt::AlignCenter, u"?"_s);
    });
}

// A yellow text-highlighter pen, drawn diagonally, with the stroke it leaves.
void highlighter(QPainter& p) {
    p.translate(17, 15);
    p.scale(0.86, 0.86);
    p.rotate(-45);
    p.setPen(pen(kInk, 1.2));
    // The stroke it leaves.
    p.setBrush(QColor(255, 235, 60, 150));
    p.drawRect(QRectF(-15, 7, 14, 4));
    p.setBrush(QColor(255, 214, 0));
    p.drawRoundedRect(QRectF(-6, -4.5, 20, 9), 2, 2); // barrel
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(11, -4.5, 5, 9), 1.5, 1.5); // end cap
    p.setBrush(QColor(250, 250, 250));
    QPainterPath collar;
    collar.moveTo(-6, -4.5);
    collar.lineTo(-11, -3);
    collar.lineTo(-11, 3);
    collar.lineTo(-6, 4.5);
    collar.closeSubpath();
    p.drawPath(collar);
    p.setBrush(QColor(255, 196, 0));
    QPainterPath nib;
    nib.moveTo(-11, -2.5);
    nib.lineTo(-15, -1);
    nib.lineTo(-15, 2.5);
    nib.lineTo(-11, 2.5);
    nib.closeSubpath();
    p.drawPath(nib);
}

void tagShape(QPainter& p) { // the default code icon: a coloured tag
    p.setPen(pen(kInk, 1.6));
    p.setBrush(QColor(70, 150, 220));
    QPainterPath tag;
    tag.moveTo(4, 10);
    tag.lineTo(18, 10);
    tag.lineTo(28, 16);
    tag.lineTo(18, 22);
    tag.lineTo(4, 22);
    tag.closeSubpath();
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18, 16), 2, 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    drawToolbar();
    // The About picture doubles as the 512-pixel theme icon.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        render(size, highlighter).save(u"tessmark-%1.png"_s.arg(size));
    render(512, highlighter).save(u"highlighter-512.png"_s);
    for (const auto& [name, draw] : {std::pair{u"tessmark.ico"_s, Draw(highlighter)},
                                     std::pair{u"default.ico"_s, Draw(tagShape)}}) {
        QImageWriter writer(name, "ico");
        writer.write(render(32, draw));
    }
    return 0;
}
