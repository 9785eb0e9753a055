// Draws the program's command pictures at build time, one resource file per size, in the
// layout of guikit/CmdArtFormat.h; also the pieces the pictures share.
#include "guikit/tools/cmdart/CmdArt.h"

#include "guikit/CmdArtFormat.h"

#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace cmdart {

QPen Stroke(const QColor& c, double width)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen Dashed(const QColor& c)
{
    QPen pen = Stroke(c, 2);
    pen.setDashPattern({2, 1.5});
    return pen;
}

void Outline(QPainter& p, const QColor& c, double width)
{
    p.setPen(Stroke(c, width));
    p.setBrush(Qt::NoBrush);
}

void Fill(QPainter& p, const QColor& c, std::initializer_list<QRectF> rects)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const QRectF& r : rects)
        p.drawRect(r);
}

void Box(QPainter& p, const QRectF& r, const QColor& edge, const QColor& fill)
{
    p.setPen(Stroke(edge, 1.5));
    p.setBrush(fill);
    p.drawRect(r);
}

void Sheet(QPainter& p, const QRectF& r, bool rules)
{
    const double fold = std::min(r.width(), r.height()) * 0.3;
    QPolygonF page;
    page << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
         << r.bottomRight() << r.bottomLeft();
    p.setPen(Stroke(kFrame));
    p.setBrush(kPaper);
    p.drawPolygon(page);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(215, 222, 232));
    p.drawPolygon(corner);
    if (rules && r.height() > 12)
        TextLines(p, QPointF(r.left() + 4, r.top() + fold + 3), r.width() - 8, int((r.height() - fold - 5) / 4), 4,
                  kRule);
}

void Sheets(QPainter& p, const QRectF& r, int count)
{
    for (int i = count - 1; i >= 0; --i)
        Sheet(p, r.translated(3 * i, -3 * i), i == 0);
}

void Folder(QPainter& p, const QRectF& r, bool open)
{
    p.setPen(Stroke(kFolderEdge));
    p.setBrush(kFolder.darker(112));
    QPolygonF back;
    back << QPointF(r.left(), r.top()) << QPointF(r.left() + r.width() * 0.4, r.top())
         << QPointF(r.left() + r.width() * 0.5, r.top() + 4) << QPointF(r.right(), r.top() + 4) << r.bottomRight()
         << r.bottomLeft();
    p.drawPolygon(back);
    p.setBrush(kFolder);
    if (open) {
        QPolygonF flap;
        flap << QPointF(r.left() + 5, r.top() + 10) << QPointF(r.right() + 3, r.top() + 10)
             << QPointF(r.right() - 2, r.bottom()) << r.bottomLeft();
        p.drawPolygon(flap);
    } else {
        p.drawRect(QRectF(r.left(), r.top() + 8, r.width(), r.height() - 8));
    }
}

void Window(QPainter& p, const QRectF& r)
{
    p.setPen(Stroke(kFrame));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

void Lens(QPainter& p, const QPointF& c, double radius)
{
    const QPointF along(radius * 0.72, radius * 0.72);
    p.setPen(Stroke(QColor(90, 70, 50), 5));
    p.drawLine(c + along, c + along * 2.0);
    p.setPen(Stroke(kInk, 2.5));
    p.setBrush(kGlass);
    p.drawEllipse(c, radius, radius);
}

void Plus(QPainter& p, const QPointF& c, double half, const QColor& ink, double width)
{
    Fill(p, ink,
         {QRectF(c.x() - half, c.y() - width / 2, 2 * half, width), QRectF(c.x() - width / 2, c.y() - half, width, 2 * half)});
}

void Minus(QPainter& p, const QPointF& c, double half, const QColor& ink, double width)
{
    Fill(p, ink, {QRectF(c.x() - half, c.y() - width / 2, 2 * half, width)});
}

void HelpDisc(QPainter& p, const QPointF& c, double radius)
{
    Disc(p, c, radius, kBlue, kBlue.darker(140));
    // The mark drawn for a disc of radius 13 round (16, 16), scaled to this one.
    p.save();
    p.translate(c);
    p.scale(radius / 13, radius / 13);
    p.translate(-16, -16);
    QPainterPath hook;
    hook.moveTo(11, 12.5);
    hook.cubicTo(11, 6.5, 21, 6.5, 21, 12);
    hook.cubicTo(21, 16, 16, 15.5, 16, 20);
    p.setPen(Stroke(Qt::white, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    Fill(p, Qt::white, {QRectF(14.25, 22.5, 3.5, 3.5)});
    p.restore();
}

void PlusBadge(QPainter& p, const QPointF& c)
{
    Disc(p, c, 7.5, kGreen, kGreen.darker(140));
    Plus(p, c, 4.5, Qt::white, 3);
}

void Pencil(QPainter& p, const QPointF& tip, double length)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(Stroke(kInk, 1.5));
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(6, -3) << QPointF(6, 3);
    p.setBrush(QColor(245, 220, 170));
    p.drawPolygon(point);
    p.setBrush(QColor(240, 165, 40));
    p.drawRect(QRectF(6, -3, length - 10, 6));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(length - 4, -3, 4, 6));
    p.restore();
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& ink, double width, double head)
{
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.setPen(Stroke(ink, width));
    p.drawLine(from, to - u * head * 0.8);
    QPolygonF tip;
    tip << to << to - u * head * 1.2 + n * head * 0.8 << to - u * head * 1.2 - n * head * 0.8;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(tip);
}

void ArcArrow(QPainter& p, const QRectF& r, double start, double span, const QColor& ink, double width)
{
    p.setPen(Stroke(ink, width));
    p.setBrush(Qt::NoBrush);
    const double headDeg = span > 0 ? 22 : -22;
    p.drawArc(r, int(start * 16), int((span - headDeg * 0.6) * 16));
    const double end = (start + span) * M_PI / 180;
    const QPointF c = r.center();
    const QPointF at(c.x() + r.width() / 2 * std::cos(end), c.y() - r.height() / 2 * std::sin(end));
    // The tangent of the travel at the end of the arc, in screen coordinates (y down).
    const double sign = span > 0 ? 1 : -1;
    const QPointF dir(-std::sin(end) * sign, -std::cos(end) * sign);
    const QPointF n(-dir.y(), dir.x());
    const double head = width * 2.2;
    QPolygonF tip;
    tip << at + dir * head << at - n * head << at + n * head;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(tip);
}

void Pointer(QPainter& p, const QPointF& tip, double scale)
{
    QPolygonF arrow;
    for (const QPointF& q : {QPointF(0, 0), QPointF(0, 21), QPointF(5, 16), QPointF(9, 24), QPointF(12.5, 22.5),
                             QPointF(8.5, 15), QPointF(15, 15)})
        arrow << tip + q * scale;
    p.setPen(Stroke(kInk, 2));
    p.setBrush(kPaper);
    p.drawPolygon(arrow);
}

void Vertex(QPainter& p, const QPointF& c, const QColor& ink, double half)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
}

void Disc(QPainter& p, const QPointF& c, double radius, const QColor& fill, const QColor& edge)
{
    p.setPen(Stroke(edge, 1.5));
    p.setBrush(fill);
    p.drawEllipse(c, radius, radius);
}

void TextLines(QPainter& p, const QPointF& at, double width, int count, double step, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < count; ++i)
        p.drawRect(QRectF(at.x(), at.y() + i * step, i % 2 ? width * 0.7 : width, 2));
}

void Ruler(QPainter& p, const QRectF& r)
{
    p.setPen(Stroke(QColor(150, 110, 30)));
    p.setBrush(kYellow);
    p.drawRect(r);
    p.setPen(Stroke(kInk, 1.5));
    const bool across = r.width() >= r.height();
    const double length = across ? r.width() : r.height();
    for (int i = 1; i * 4 < length; ++i) {
        const double mark = i % 2 ? 0.35 : 0.6;
        if (across)
            p.drawLine(QPointF(r.left() + i * 4, r.top()), QPointF(r.left() + i * 4, r.top() + r.height() * mark));
        else
            p.drawLine(QPointF(r.left(), r.top() + i * 4), QPointF(r.left() + r.width() * mark, r.top() + i * 4));
    }
}

void Gear(QPainter& p, const QPointF& c, double radius)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * M_PI / (teeth * 2);
        const double rr = (i % 4 < 2) ? radius : radius * 0.74;
        const QPointF q(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            gear.moveTo(q);
        else
            gear.lineTo(q);
    }
    gear.closeSubpath();
    gear.addEllipse(c, radius * 0.3, radius * 0.3);
    p.setPen(Stroke(kInk, 1.5));
    p.setBrush(QColor(150, 165, 185));
    p.drawPath(gear);
}

void Eye(QPainter& p, const QPointF& c, double halfWidth)
{
    QPainterPath eye;
    eye.moveTo(c.x() - halfWidth, c.y());
    eye.quadTo(c.x(), c.y() - halfWidth, c.x() + halfWidth, c.y());
    eye.quadTo(c.x(), c.y() + halfWidth, c.x() - halfWidth, c.y());
    p.setPen(Stroke(kInk, 2));
    p.setBrush(kPaper);
    p.drawPath(eye);
    Disc(p, c, halfWidth * 0.3, kInk, kInk);
}

void Layers(QPainter& p, const QRectF& r)
{
    const double h = r.height() / 3;
    for (int i = 2; i >= 0; --i) {
        const double y = r.top() + i * h * 0.8;
        QPolygonF sheet;
        sheet << QPointF(r.center().x(), y) << QPointF(r.right(), y + h * 0.7) << QPointF(r.center().x(), y + h * 1.4)
              << QPointF(r.left(), y + h * 0.7);
        p.setPen(Stroke(kBlue.darker(120), 1.5));
        p.setBrush(i == 0 ? kSky : QColor(205, 220, 240));
        p.drawPolygon(sheet);
    }
}

void Grid(QPainter& p, const QRectF& r, int cols, int rows)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(r);
    const double cw = r.width() / cols;
    const double rh = r.height() / rows;
    p.setBrush(QColor(205, 220, 240));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), rh));
    p.drawRect(QRectF(r.left(), r.top(), cw, r.height()));
    p.setPen(Stroke(kFrame, 1.5));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < cols; ++i)
        p.drawLine(QPointF(r.left() + i * cw, r.top()), QPointF(r.left() + i * cw, r.bottom()));
    for (int i = 1; i < rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * rh), QPointF(r.right(), r.top() + i * rh));
    Outline(p, kFrame);
    p.drawRect(r);
}

}  // namespace cmdart

namespace {

using cmdart::RCmdArt;

QImage Draw(const RCmdArt& art, int px)
{
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(px / 32.0, px / 32.0);
    art.draw(p, px);
    return image;
}

void PutWord(QByteArray& out, std::uint32_t word)
{
    const std::uint32_t le = qToLittleEndian(word);
    out.append(reinterpret_cast<const char*>(&le), sizeof(le));
}

bool Write(const std::vector<RCmdArt>& arts, int px, const QString& path)
{
    QByteArray out;
    PutWord(out, kCmdArtMagic);
    PutWord(out, std::uint32_t(px));
    PutWord(out, std::uint32_t(arts.size()));
    for (const RCmdArt& art : arts)
        PutWord(out, std::uint32_t(art.id));
    for (const RCmdArt& art : arts) {
        const QImage image = Draw(art, px);
        for (int y = 0; y < px; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < px; ++x)
                PutWord(out, line[x]);
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cmdart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmdart <output folder>\n");
        return 2;
    }
    std::vector<RCmdArt> arts;
    for (auto group : {cmdart::NavigationArt(), cmdart::ProjectArt(), cmdart::MarkupArt(), cmdart::WindowArt(),
                       cmdart::IssueArt()})
        arts.insert(arts.end(), group.begin(), group.end());
    std::sort(arts.begin(), arts.end(), [](const RCmdArt& a, const RCmdArt& b) { return a.id < b.id; });
    for (size_t i = 1; i < arts.size(); ++i) {
        if (arts[i].id == arts[i - 1].id) {
            std::fprintf(stderr, "cmdart: command %d has two pictures\n", arts[i].id);
            return 1;
        }
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    for (int px : kCmdArtSizes) {
        if (!Write(arts, px, QStringLiteral("%1/cmd%2.raw").arg(dir).arg(px)))
            return 1;
    }
    return 0;
}
